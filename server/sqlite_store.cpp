#include <sqlite3.h>

#include <mutex>

#include "server/store.hpp"
#include "server/watch_schema.hpp"

namespace plk::server {
namespace {

constexpr const char* schema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY,"
    "  run_id TEXT NOT NULL UNIQUE,"
    "  mode TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  build TEXT NOT NULL,"
    "  frames INTEGER NOT NULL,"
    "  created INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
    "CREATE INDEX IF NOT EXISTS scores_board ON scores (mode, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS scores_player ON scores (mode, name, score DESC);";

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
        ~Use() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    };

private:
    sqlite3_stmt* stmt_ = nullptr;
};

void bind(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string column_text(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

class SqliteStore final : public ScoreStore {
public:
    explicit SqliteStore(sqlite3* db)
        : db_(db),
          insert_(db, "INSERT INTO scores (run_id, mode, name, score, build, frames, watch_id, run)"
                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (run_id) DO NOTHING"),
          top_(db, "SELECT name, score, (SELECT COUNT(*) FROM scores b WHERE b.mode = a.mode AND b.score > a.score) + 1,"
                   " watch_id FROM scores a WHERE mode = ?1 ORDER BY score DESC, id LIMIT ?2"),
          best_(db, "SELECT name, score FROM scores WHERE mode = ?1 AND name = ?2 ORDER BY score DESC LIMIT 1"),
          above_(db, "SELECT COUNT(*) FROM scores WHERE mode = ?1 AND score > ?2"),
          count_(db, "SELECT COUNT(*) FROM scores"),
          watch_(db, "SELECT mode, name, score, created, run FROM scores WHERE watch_id = ?1") {}
    ~SqliteStore() override {
        // The statements finalize before the connection closes.
    }

    bool ok() const { return insert_.ok() && top_.ok() && best_.ok() && above_.ok() && count_.ok() && watch_.ok(); }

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
        if (!e.watch_id.empty()) {
            bind(s, 7, e.watch_id);
            bind(s, 8, e.run);
        }
        if (sqlite3_step(s) != SQLITE_DONE) return AddResult::failed;
        return sqlite3_changes(db_.get()) == 1 ? AddResult::stored : AddResult::duplicate;
    }

    std::vector<Ranked> top(const std::string& mode, int limit) override {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = top_.get();
        Statement::Use use{s};
        bind(s, 1, mode);
        sqlite3_bind_int(s, 2, limit);
        std::vector<Ranked> out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back({sqlite3_column_int64(s, 2), column_text(s, 0), sqlite3_column_int64(s, 1), column_text(s, 3)});
        return out;
    }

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

    std::optional<KeptRun> watch(const std::string& watch_id) override {
        std::lock_guard lock(mutex_);
        sqlite3_stmt* s = watch_.get();
        Statement::Use use{s};
        bind(s, 1, watch_id);
        if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 4) == SQLITE_NULL) return std::nullopt;
        return KeptRun{column_text(s, 0), column_text(s, 1), sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3),
                       column_text(s, 4)};
    }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    // Declared first so that it is destroyed last, after the statements.
    std::unique_ptr<sqlite3, Close> db_;
    Statement insert_, top_, best_, above_, count_, watch_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<ScoreStore> open_sqlite_store(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        error = "cannot open the SQLite database";
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        error = "cannot create the SQLite tables";
        return nullptr;
    }
    if (!add_watch_columns(db)) {
        sqlite3_close(db);
        error = "cannot add the kept runs to the SQLite tables";
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(db);
    if (!store->ok()) {
        error = "cannot prepare the SQLite statements";
        return nullptr;
    }
    return store;
}

}  // namespace plk::server
