/*
 * Keeps the scores in one SQLite file behind the ScoreStore interface. open_sqlite_store opens the
 * connection, migrates the schema, and only then builds the SqliteStore, whose statements compile
 * against the migrated tables. From there the querying methods share one connection and its
 * prepared statements: each takes the mutex, binds, steps, and lets Statement::Use reset the
 * statement on the way out.
 */
#include <sqlite3.h>

#include <mutex>
#include <string>

#include "server/store.hpp"

namespace plk::server {
namespace {

// SQLite keeps only the latest error of a connection, so call this before anything else runs on
// it. The handle is null when SQLite could not allocate one.
std::string reason(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// sqlite3_exec runs several statements separated by semicolons, which the schema steps rely on,
// and stops at the first that fails.
bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool has_table(sqlite3* db, const char* name) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &s, nullptr) !=
        SQLITE_OK)
        return false;
    // SQLITE_STATIC makes no copy; `name` outlives the statement, which is finalized before
    // returning.
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

// -1 covers both a failed query and a table without a row; recorded versions start at 0.
int read_version(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "SELECT version FROM schema_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    // Finalizing null does nothing, so this also serves a failed prepare.
    sqlite3_finalize(s);
    return version;
}

// Runs the steps the database has not run, in one transaction that also records the version.
// BEGIN IMMEDIATE takes the write lock first, so two servers starting on one file migrate it
// once.
bool migrate(sqlite3* db, std::span<const SchemaStep> steps, std::string& error) {
    if (!exec(db, "BEGIN IMMEDIATE")) {
        error = reason(db);
        return false;
    }
    // The message is built before the ROLLBACK, which would replace the connection's error text.
    const auto fail = [&](const std::string& what) {
        error = what + ": " + reason(db);
        exec(db, "ROLLBACK");
        return false;
    };
    // A new database starts at 0 and runs steps 1 and 2. One that has `scores` but no version
    // table starts at 1 and runs only step 2; running step 1 there would fail on the existing
    // table.
    if (!has_table(db, "schema_version")) {
        const bool before_steps = has_table(db, "scores");
        if (!exec(db, "CREATE TABLE schema_version (version INTEGER NOT NULL)") ||
            !exec(db, before_steps ? "INSERT INTO schema_version VALUES (1)" : "INSERT INTO schema_version VALUES (0)"))
            return fail("cannot make the schema_version table");
    }
    const int version = read_version(db);
    if (version < 0) return fail("cannot read the schema version");
    // Takes the last step as the highest, so `steps` must be in ascending order.
    const int known = steps.empty() ? 0 : steps.back().version;
    // `fail` is not used here, because SQLite has no error to report.
    if (version > known) {
        error = "the database is of schema version " + std::to_string(version) + ", newer than this server's " +
                std::to_string(known) + " (a newer plinkora-server made it)";
        exec(db, "ROLLBACK");
        return false;
    }
    // The version moves with each step inside the same transaction, so a later failure rolls back
    // both the tables and the number.
    for (const SchemaStep& step : steps) {
        if (step.version <= version) continue;
        const std::string set = "UPDATE schema_version SET version = " + std::to_string(step.version);
        if (!exec(db, step.sqlite) || !exec(db, set.c_str()))
            return fail("cannot run schema step " + std::to_string(step.version) + " (" + step.what + ")");
    }
    // A failed COMMIT can leave the transaction open; the rollback in `fail` ends it.
    if (!exec(db, "COMMIT")) return fail("cannot commit the schema");
    return true;
}

// Owns one prepared statement for the life of the store. A failed prepare leaves it null, to be
// asked about through ok(), and does not throw.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    bool ok() const { return stmt_ != nullptr; }
    // Resets after use, so the next call starts clean whatever this one did.
    struct Use {
        sqlite3_stmt* s;
        // Resetting alone keeps the old bindings, and `add` counts on unbound parameters being
        // NULL. A SELECT left without a reset would also hold its read transaction open.
        ~Use() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    };

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT has SQLite copy the
// text, so `text` need not outlive the call.
void bind(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The text is asked for before its length, since fetching it may convert the value and change the
// byte count. NULL becomes an empty string, which for watch_id means no run to watch.
std::string column_text(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

class SqliteStore final : public ScoreStore {
public:
    // Takes ownership of `db`. In `top_` the rank is one more than the number of higher scores on
    // that board: 900, 700, 700, 500 rank 1, 2, 2, 4. Equal scores are listed by id, the lower
    // first.
    SqliteStore(sqlite3* db, std::string path)
        : db_(db),
          path_(std::move(path)),
          insert_(db, "INSERT INTO scores (run_id, mode, name, score, build, frames, watch_id, run)"
                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (run_id) DO NOTHING"),
          top_(db, "SELECT name, score, (SELECT COUNT(*) FROM scores b WHERE b.mode = a.mode AND b.score > a.score) + 1,"
                   " watch_id FROM scores a WHERE mode = ?1 ORDER BY score DESC, id LIMIT ?2"),
          best_(db, "SELECT name, score FROM scores WHERE mode = ?1 AND name = ?2 ORDER BY score DESC LIMIT 1"),
          above_(db, "SELECT COUNT(*) FROM scores WHERE mode = ?1 AND score > ?2"),
          count_(db, "SELECT COUNT(*) FROM scores"),
          health_(db, "SELECT 1 FROM scores LIMIT 1"),
          watch_(db, "SELECT mode, name, score, created, run FROM scores WHERE watch_id = ?1 AND run IS NOT NULL") {}
    ~SqliteStore() override {
        // The statements finalize before the connection closes.
    }

    bool ok() const { return insert_.ok() && top_.ok() && best_.ok() && above_.ok() && count_.ok() && health_.ok() &&
                            watch_.ok(); }

    AddResult add(const Entry& e) override {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = insert_.get();
        Statement::Use use{s};
        bind(s, 1, e.run_id);
        bind(s, 2, e.mode);
        bind(s, 3, e.name);
        sqlite3_bind_int64(s, 4, e.score);
        bind(s, 5, e.build);
        sqlite3_bind_int64(s, 6, static_cast<sqlite3_int64>(e.frames));
        // Left unbound, both columns are NULL. The unique index on watch_id admits many NULLs but
        // only one empty string, so binding "" would make the second such entry fail.
        if (!e.watch_id.empty()) {
            bind(s, 7, e.watch_id);
            bind(s, 8, e.run);
        }
        if (sqlite3_step(s) != SQLITE_DONE) return AddResult::failed;
        // A run_id already present also ends in SQLITE_DONE; only the change count tells them
        // apart, 1 for a new row and 0 for none. The count belongs to the connection, so it must
        // be read while the lock is held.
        return sqlite3_changes(db_.get()) == 1 ? AddResult::stored : AddResult::duplicate;
    }

    std::vector<Ranked> top(const std::string& mode, int limit) override {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = top_.get();
        Statement::Use use{s};
        bind(s, 1, mode);
        sqlite3_bind_int(s, 2, limit);
        std::vector<Ranked> out;
        // The query's column order differs from Ranked's: the rank is column 2, the name 0, the
        // score 1.
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back({sqlite3_column_int64(s, 2), column_text(s, 0), sqlite3_column_int64(s, 1), column_text(s, 3)});
        return out;
    }

    // Finds the name's best score, then counts the higher ones on that board. Entries are counted,
    // not players: with 900 and 900 by one player above it, a 700 ranks third. watch_id stays
    // empty here.
    std::optional<Ranked> rank(const std::string& mode, const std::string& name) override {
        std::lock_guard lock(mutex_);
        Ranked r;
        {
            sqlite3_stmt* s = best_.get();
            Statement::Use use{s};
            bind(s, 1, mode);
            bind(s, 2, name);
            if (sqlite3_step(s) != SQLITE_ROW) return std::nullopt;
            r.name = column_text(s, 0);
            r.score = sqlite3_column_int64(s, 1);
        }
        sqlite3_stmt* s = above_.get();
        Statement::Use use{s};
        bind(s, 1, mode);
        sqlite3_bind_int64(s, 2, r.score);
        if (sqlite3_step(s) != SQLITE_ROW) return std::nullopt;
        r.rank = sqlite3_column_int64(s, 0) + 1;
        return r;
    }

    std::int64_t count() override {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = count_.get();
        Statement::Use use{s};
        return sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    }

    bool healthy() override {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = health_.get();
        Statement::Use use{s};
        const int rc = sqlite3_step(s);
        // SQLITE_DONE means an empty table, which is healthy too.
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    std::string where() const override { return "SQLite " + path_; }

    std::optional<KeptRun> watch(const std::string& watch_id) override {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = watch_.get();
        Statement::Use use{s};
        bind(s, 1, watch_id);
        // The query also asks for a run that is not NULL, so an id without one counts as not
        // found.
        if (sqlite3_step(s) != SQLITE_ROW) return std::nullopt;
        return KeptRun{column_text(s, 0), column_text(s, 1), sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3),
                       column_text(s, 4)};
    }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    // Declared first so that it is destroyed last, after the statements.
    std::unique_ptr<sqlite3, Close> db_;
    std::string path_;
    Statement insert_, top_, best_, above_, count_, health_, watch_;
    // Guards the connection and the statements' bindings and cursors. The connection is opened
    // with SQLITE_OPEN_NOMUTEX, so SQLite does no locking of its own between threads.
    std::mutex mutex_;
};

}  // namespace

// Until the SqliteStore exists, each failing path must close `db` itself, after its error text has
// been read.
std::unique_ptr<ScoreStore> open_sqlite_store(const std::string& path, std::string& error,
                                              std::span<const SchemaStep> steps) {
    sqlite3* db = nullptr;
    const std::string where = "the SQLite database " + path;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        error = "cannot open " + where + ": " + (db ? reason(db) : sqlite3_errstr(opened));
        // SQLite usually hands out a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Set before the migration, so that BEGIN IMMEDIATE waits up to five seconds for another
    // server's lock instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    // The journal mode is what first reads the file: a file that is no database fails here.
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=NORMAL")) {
        error = "cannot open " + where + ": " + reason(db);
        sqlite3_close(db);
        return nullptr;
    }
    std::string why;
    if (!migrate(db, steps, why)) {
        error = "cannot bring " + where + " up to date: " + why;
        sqlite3_close(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(db, path);
    // The store owns the connection now: returning destroys it, which finalizes the statements and
    // closes `db`. A sqlite3_close here would close it twice.
    if (!store->ok()) {
        error = "cannot prepare the statements of " + where + ": " + reason(db);
        return nullptr;
    }
    return store;
}

}  // namespace plk::server
