/*
 * Builds databases with the scores table of an older server and checks that opening them through
 * the store keeps the old entry and lets runs be saved. Both tests create the table with the
 * database's own client library, close that connection, and hand a shared check a function that
 * opens the store. The check opens it twice on the same data, so the second pass depends on what
 * the first one stored.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "server/store.hpp"
#include "server/tests/postgres_cluster.hpp"

namespace plk::server {
namespace {

// The board's table as it was before runs were kept, with one entry in it.
constexpr const char* old_sqlite =
    "CREATE TABLE scores (id INTEGER PRIMARY KEY, run_id TEXT NOT NULL UNIQUE, mode TEXT NOT NULL,"
    " name TEXT NOT NULL, score INTEGER NOT NULL, build TEXT NOT NULL, frames INTEGER NOT NULL,"
    " created INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
    "CREATE INDEX scores_board ON scores (mode, score DESC, id);"
    "INSERT INTO scores (run_id, mode, name, score, build, frames) VALUES ('old', 'desktop', 'OLD', 50, 'b', 9);";
// The same table in PostgreSQL's types, with the same entry, because the shared check looks for
// "OLD" in either database.
constexpr const char* old_postgres =
    "CREATE TABLE scores (id BIGSERIAL PRIMARY KEY, run_id TEXT NOT NULL UNIQUE, mode TEXT NOT NULL,"
    " name TEXT NOT NULL, score BIGINT NOT NULL, build TEXT NOT NULL, frames BIGINT NOT NULL,"
    " created TIMESTAMPTZ NOT NULL DEFAULT now());"
    "CREATE INDEX scores_board ON scores (mode, score DESC, id);"
    "INSERT INTO scores (run_id, mode, name, score, build, frames) VALUES ('old', 'desktop', 'OLD', 50, 'b', 9);";

// Opens the store over a database made by an older server, twice: the second start finds the
// change made.
void check_old_database_takes_runs(const std::function<std::unique_ptr<ScoreStore>(std::string&)>& open) {
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start ? "second start" : "first start");
        std::string why;
        auto store = open(why);
        // A failed ASSERT leaves this function but not its caller, so the SQLite test still
        // removes its files.
        ASSERT_TRUE(store) << why;
        const auto top = store->top("desktop", 10);
        ASSERT_GE(top.size(), 1u);
        // The old entry's 50 points stay below the 90 and 91 added here, so it is last on the
        // board in both passes.
        EXPECT_EQ(top.back().name, "OLD");
        EXPECT_EQ(top.back().watch_id, "");
        // run_id is UNIQUE in the table, so each pass needs its own: "new0", then "new1".
        Entry e{"new" + std::to_string(start), "desktop", "NEW", 90 + start, "b", 9, {}, {}};
        e.watch_id = std::string(31, 'a') + std::to_string(start);
        e.run = "{}";
        ASSERT_EQ(store->add(e), AddResult::stored);
        ASSERT_TRUE(store->watch(e.watch_id));
        // One old entry plus one for each pass so far: 2, then 3.
        EXPECT_EQ(store->count(), 2 + start);
    }
}

TEST(WatchSchema, AnOldSqliteDatabaseKeepsItsEntriesAndTakesRuns) {
    const auto path = std::filesystem::temp_directory_path() / ("plinkora-old-" + std::to_string(getpid()) + ".db");
    // A file left by an earlier process with the same id would make CREATE TABLE fail.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, old_sqlite, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    check_old_database_takes_runs([&](std::string& why) { return open_sqlite_store(path.string(), why); });
    // SQLite may keep "-wal" and "-shm" files beside the database; removing one that does not
    // exist is no error.
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + s);
}

TEST(WatchSchema, AnOldPostgresDatabaseKeepsItsEntriesAndTakesRuns) {
    auto& cluster = testing::PostgresCluster::shared();
    const std::string conninfo = cluster.fresh_database();
    if (conninfo.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << cluster.why();
    PGconn* c = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK);
    // PQexec runs the statements of one string in order and stops at the first failure, so this
    // single result also tells of an earlier one that failed.
    PGresult* r = PQexec(c, old_postgres);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    check_old_database_takes_runs([&](std::string& why) { return open_postgres_store(conninfo, 2, why); });
}

}  // namespace
}  // namespace plk::server
