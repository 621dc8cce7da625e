/*
 * Compiles a query naming both new columns to learn whether the table has them, and if that fails
 * runs the schema step in one transaction.
 */
#include "server/watch_schema.hpp"

#include <sqlite3.h>

#include <string>

namespace plk::server {

bool add_watch_columns(sqlite3* db) {
    sqlite3_stmt* probe = nullptr;
    const bool there = sqlite3_prepare_v2(db, "SELECT watch_id, run FROM scores LIMIT 0", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (there) return true;
    const std::string step = std::string("BEGIN IMMEDIATE;") + watch_step_sqlite + "COMMIT;";
    if (sqlite3_exec(db, step.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // sqlite3_exec stops at the first failing statement, which can leave the transaction open on
    // this connection.
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace plk::server
