#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/store.hpp"
#include "server/watch_schema.hpp"

namespace plk::server {
namespace {

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id BIGSERIAL PRIMARY KEY,"
    "  run_id TEXT NOT NULL UNIQUE,"
    "  mode TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  score BIGINT NOT NULL,"
    "  build TEXT NOT NULL,"
    "  frames BIGINT NOT NULL,"
    "  created TIMESTAMPTZ NOT NULL DEFAULT now());"
    "CREATE INDEX IF NOT EXISTS scores_board ON scores (mode, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS scores_player ON scores (mode, name, score DESC);";

struct Prepared {
    const char* name;
    const char* sql;
    int params;
};
constexpr Prepared statements[] = {
    {"add", "INSERT INTO scores (run_id, mode, name, score, build, frames, watch_id, run)"
            " VALUES ($1, $2, $3, $4::bigint, $5, $6::bigint, $7, $8) ON CONFLICT (run_id) DO NOTHING", 8},
    {"top", "SELECT name, score, rank() OVER (ORDER BY score DESC), watch_id FROM scores WHERE mode = $1"
            " ORDER BY score DESC, id LIMIT $2::int", 2},
    {"best", "SELECT name, score FROM scores WHERE mode = $1 AND name = $2 ORDER BY score DESC LIMIT 1", 2},
    {"above", "SELECT COUNT(*) FROM scores WHERE mode = $1 AND score > $2::bigint", 2},
    {"count", "SELECT COUNT(*) FROM scores", 0},
    {"watch", "SELECT mode, name, score, extract(epoch FROM created)::bigint, run FROM scores"
              " WHERE watch_id = $1 AND run IS NOT NULL", 1},
};

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

class PgStore final : public ScoreStore {
public:
    ~PgStore() override {
        for (PGconn* c : all_) PQfinish(c);
    }

    bool open(const std::string& conninfo, int connections, std::string& error) {
        for (int i = 0; i < connections; ++i) {
            PGconn* c = PQconnectdb(conninfo.c_str());
            all_.push_back(c);
            if (PQstatus(c) != CONNECTION_OK) {
                error = "cannot connect to PostgreSQL";
                return false;
            }
            if (i == 0) {
                Result r(PQexec(c, schema));
                if (PQresultStatus(r.get()) == PGRES_COMMAND_OK) r.reset(PQexec(c, watch_step_postgres));
                if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
                    error = "cannot create the PostgreSQL tables";
                    return false;
                }
            }
            for (const Prepared& p : statements) {
                Result r(PQprepare(c, p.name, p.sql, p.params, nullptr));
                if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
                    error = "cannot prepare the PostgreSQL statements";
                    return false;
                }
            }
            idle_.push_back(c);
        }
        return true;
    }

    AddResult add(const Entry& e) override {
        const std::string score = std::to_string(e.score), frames = std::to_string(e.frames);
        const char* none = nullptr;
        const Result r = run("add", {e.run_id.c_str(), e.mode.c_str(), e.name.c_str(), score.c_str(), e.build.c_str(),
                                      frames.c_str(), e.watch_id.empty() ? none : e.watch_id.c_str(),
                                      e.watch_id.empty() ? none : e.run.c_str()});
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) return AddResult::failed;
        return std::string_view(PQcmdTuples(r.get())) == "1" ? AddResult::stored : AddResult::duplicate;
    }

    std::vector<Ranked> top(const std::string& mode, int limit) override {
        const std::string n = std::to_string(limit);
        const Result r = run("top", {mode.c_str(), n.c_str()});
        std::vector<Ranked> out;
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) return out;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out.push_back({std::stoll(PQgetvalue(r.get(), i, 2)), PQgetvalue(r.get(), i, 0),
                           std::stoll(PQgetvalue(r.get(), i, 1)), PQgetvalue(r.get(), i, 3)});
        return out;
    }

    std::optional<Ranked> rank(const std::string& mode, const std::string& name) override {
        const Result best = run("best", {mode.c_str(), name.c_str()});
        if (PQresultStatus(best.get()) != PGRES_TUPLES_OK || PQntuples(best.get()) != 1) return std::nullopt;
        Ranked out{0, PQgetvalue(best.get(), 0, 0), std::stoll(PQgetvalue(best.get(), 0, 1)), {}};
        const std::string score = std::to_string(out.score);
        const Result above = run("above", {mode.c_str(), score.c_str()});
        if (PQresultStatus(above.get()) != PGRES_TUPLES_OK || PQntuples(above.get()) != 1) return std::nullopt;
        out.rank = std::stoll(PQgetvalue(above.get(), 0, 0)) + 1;
        return out;
    }

    std::int64_t count() override {
        const Result r = run("count", {});
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return 0;
        return std::stoll(PQgetvalue(r.get(), 0, 0));
    }

    std::optional<KeptRun> watch(const std::string& watch_id) override {
        const Result r = run("watch", {watch_id.c_str()});
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return std::nullopt;
        return KeptRun{PQgetvalue(r.get(), 0, 0), PQgetvalue(r.get(), 0, 1), std::stoll(PQgetvalue(r.get(), 0, 2)),
                       std::stoll(PQgetvalue(r.get(), 0, 3)), PQgetvalue(r.get(), 0, 4)};
    }

private:
    // One statement on a connection of the pool, waiting while all are busy; a broken
    // connection is reset once before the statement runs.
    Result run(const char* statement, std::vector<const char*> params) {
        PGconn* c = nullptr;
        {
            std::unique_lock lock(mutex_);
            free_.wait(lock, [&] { return !idle_.empty(); });
            c = idle_.back();
            idle_.pop_back();
        }
        if (PQstatus(c) != CONNECTION_OK) {
            PQreset(c);
            for (const Prepared& p : statements) Result(PQprepare(c, p.name, p.sql, p.params, nullptr));
        }
        Result r(PQexecPrepared(c, statement, static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0));
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(c);
        }
        free_.notify_one();
        return r;
    }

    std::vector<PGconn*> all_, idle_;
    std::mutex mutex_;
    std::condition_variable free_;
};

}  // namespace

std::unique_ptr<ScoreStore> open_postgres_store(const std::string& conninfo, int connections, std::string& error) {
    auto store = std::make_unique<PgStore>();
    if (!store->open(conninfo, connections < 1 ? 1 : connections, error)) return nullptr;
    return store;
}

}  // namespace plk::server
