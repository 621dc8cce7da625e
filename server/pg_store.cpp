/*
 * Keeps the scores in PostgreSQL through a fixed pool of libpq connections that share one set of
 * prepared statements. Opening reads the names out of the connection string, connects one by one,
 * migrates the schema on the first connection and prepares the statements on each. From then on a
 * query borrows an idle connection in run(), which blocks while none is free, so the store must
 * have been opened before it is used. Database failures reach callers as plain results (failed, an
 * empty list, zero or nothing), while errors at opening come back as text with the password
 * blotted out.
 */
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/store.hpp"

namespace plk::server {
namespace {

// The parameter types are left to the server to infer, which is why the SQL casts numbers itself,
// as in $4::bigint. The count must match the arguments handed to run() under that name.
struct Prepared {
    const char* name;
    const char* sql;
    int params;
};
// Ranks leave gaps after ties: scores 90, 90 and 80 rank 1, 1 and 3, and id settles the order
// within a tie. "above" counts strictly higher scores so that rank() arrives at the same figures.
// A run_id already present makes "add" insert nothing instead of failing.
constexpr Prepared statements[] = {
    {"add", "INSERT INTO scores (run_id, mode, name, score, build, frames, watch_id, run)"
            " VALUES ($1, $2, $3, $4::bigint, $5, $6::bigint, $7, $8) ON CONFLICT (run_id) DO NOTHING", 8},
    {"top", "SELECT name, score, rank() OVER (ORDER BY score DESC), watch_id FROM scores WHERE mode = $1"
            " ORDER BY score DESC, id LIMIT $2::int", 2},
    {"best", "SELECT name, score FROM scores WHERE mode = $1 AND name = $2 ORDER BY score DESC LIMIT 1", 2},
    {"above", "SELECT COUNT(*) FROM scores WHERE mode = $1 AND score > $2::bigint", 2},
    {"count", "SELECT COUNT(*) FROM scores", 0},
    {"health", "SELECT 1 FROM scores LIMIT 1", 0},
    {"watch", "SELECT mode, name, score, extract(epoch FROM created)::bigint, run FROM scores"
              " WHERE watch_id = $1 AND run IS NOT NULL", 1},
};

// A result owns its rows independently of the connection it came from, so it can still be read
// after the connection has gone back to the pool.
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq's message on one line, with the password (if libpq ever echoed it) blotted out.
std::string one_line(const char* message, const std::string& password) {
    // A run of line breaks and tabs becomes a single space and leading ones vanish: "a\n\n\tb"
    // gives "a b". A null message is read as an empty one.
    std::string out;
    for (const char* p = message; p && *p; ++p) {
        if (*p == '\n' || *p == '\r' || *p == '\t') {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(*p);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (password.size() >= 1)
        for (std::size_t at; (at = out.find(password)) != std::string::npos;) out.replace(at, password.size(), "***");
    return out.empty() ? "no reason given" : out;
}

// What a connection string names: the server, the database, the user; and its password, which
// is only ever used to blot it out of messages.
struct Named {
    // Stays false only when libpq rejects the string; the two texts are then empty.
    bool parsed = false;
    std::string where, password;
};

Named name_of_conninfo(const std::string& conninfo) {
    Named n;
    char* parse_error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parse_error);
    // The parser's message quotes the string, which may hold the password: it is not passed on.
    PQfreemem(parse_error);
    if (!options) return n;
    n.parsed = true;
    std::string host, port, db, user;
    // The array ends at a null keyword. An option the string does not mention has a null value,
    // read here as empty. When both host and hostaddr are given, host wins whichever comes first.
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        const std::string_view k = o->keyword;
        const std::string v = o->val ? o->val : "";
        if (k == "host" || (k == "hostaddr" && host.empty())) host = v.empty() ? host : v;
        else if (k == "port") port = v;
        else if (k == "dbname") db = v;
        else if (k == "user") user = v;
        else if (k == "password") n.password = v;
    }
    PQconninfoFree(options);
    // For example, "host=/run/postgresql dbname=plinkora" is shown as "database plinkora on
    // /run/postgresql". The password is left out.
    n.where = "database " + (db.empty() ? std::string("(the default)") : db) + " on " +
              (host.empty() ? std::string("the default socket") : host) + (port.empty() ? "" : " port " + port) +
              (user.empty() ? "" : " as " + user);
    return n;
}

// True only for statements that return no rows. A successful SELECT has another status, so it
// needs its own check, as the advisory lock does in migrate().
bool command_ok(PGconn* c, const char* sql) {
    const Result r(PQexec(c, sql));
    return PQresultStatus(r.get()) == PGRES_COMMAND_OK;
}

// Gives the single row's first column as text, so a boolean arrives as "t" or "f". A failure, no
// row and several rows all give an empty string.
std::string one_value(PGconn* c, const char* sql) {
    const Result r(PQexec(c, sql));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return {};
    return PQgetvalue(r.get(), 0, 0);
}

// Runs the steps the database has not run, in one transaction that also records the version.
// The advisory lock makes verifiers that start together on one database migrate it once.
bool migrate(PGconn* c, std::span<const SchemaStep> steps, const std::string& password, std::string& error) {
    // The message must be read before the ROLLBACK, because the next command on the connection
    // replaces it.
    const auto fail = [&](const std::string& what) {
        error = what + ": " + one_line(PQerrorMessage(c), password);
        command_ok(c, "ROLLBACK");
        return false;
    };
    // This lock belongs to the transaction, so it has to follow BEGIN and is released by COMMIT or
    // ROLLBACK without an unlock. A second server waits here and then finds the version already
    // raised.
    const auto locked = [&] {
        const Result r(PQexec(c, "SELECT pg_advisory_xact_lock(7203514)"));
        return PQresultStatus(r.get()) == PGRES_TUPLES_OK;
    };
    if (!command_ok(c, "BEGIN") || !locked()) return fail("cannot begin the schema's transaction");
    // Asked, not created "if not exists", which would print a NOTICE at every start.
    if (one_value(c, "SELECT to_regclass('schema_version') IS NOT NULL") != "t") {
        // A scores table without a schema_version table counts as version 1, so only steps
        // numbered 2 and up run on it. An empty database starts at 0.
        const bool before_steps = one_value(c, "SELECT to_regclass('scores') IS NOT NULL") == "t";
        if (!command_ok(c, "CREATE TABLE schema_version (version INTEGER NOT NULL)") ||
            !command_ok(c, before_steps ? "INSERT INTO schema_version VALUES (1)" : "INSERT INTO schema_version VALUES (0)"))
            return fail("cannot make the schema_version table");
    }
    // The table must hold exactly one row; with none or several the text is empty and the
    // migration fails.
    const std::string text = one_value(c, "SELECT version FROM schema_version");
    if (text.empty()) return fail("cannot read the schema version");
    const int version = std::stoi(text);
    // Takes the last step's number as the highest, so the steps must be listed in ascending order.
    const int known = steps.empty() ? 0 : steps.back().version;
    if (version > known) {
        error = "the database is of schema version " + text + ", newer than this server's " + std::to_string(known) +
                " (a newer plinkora-server made it)";
        // Reported without fail(), since libpq has no error to add here; the transaction still has
        // to be ended to release the lock.
        command_ok(c, "ROLLBACK");
        return false;
    }
    for (const SchemaStep& step : steps) {
        // A database at version 2 with steps 1 to 4 runs 3 and 4. The version is raised after each
        // step inside the same transaction, so a failure in step 4 undoes step 3 too.
        if (step.version <= version) continue;
        const std::string set = "UPDATE schema_version SET version = " + std::to_string(step.version);
        if (!command_ok(c, step.postgres) || !command_ok(c, set.c_str()))
            return fail("cannot run schema step " + std::to_string(step.version) + " (" + step.what + ")");
    }
    if (!command_ok(c, "COMMIT")) return fail("cannot commit the schema");
    return true;
}

// all_ owns the connections and does not change after open(); idle_ holds those not in use at the
// moment. mutex_ guards idle_, and free_ announces a connection that has come back.
class PgStore final : public ScoreStore {
public:
    ~PgStore() override {
        for (PGconn* c : all_) PQfinish(c);
    }

    // On failure the caller drops the store, and the destructor closes the connections made so
    // far.
    bool open(const std::string& conninfo, int connections, std::span<const SchemaStep> steps, std::string& error) {
        const Named named = name_of_conninfo(conninfo);
        if (!named.parsed) {
            error = "cannot connect to PostgreSQL: the connection string (PLINKORA_PG_CONNINFO) does not parse";
            return false;
        }
        where_ = "PostgreSQL " + named.where;
        for (int i = 0; i < connections; ++i) {
            PGconn* c = PQconnectdb(conninfo.c_str());
            // Recorded before the status is tested, because libpq hands back a connection object
            // even when connecting failed, and that too must be passed to PQfinish.
            all_.push_back(c);
            if (PQstatus(c) != CONNECTION_OK) {
                error = "cannot connect to PostgreSQL (" + named.where + "): " + one_line(PQerrorMessage(c), named.password);
                return false;
            }
            std::string why;
            // Has to come before prepare(), since the server checks the statements against the
            // tables. One connection is enough, as the schema belongs to the database and not to
            // the session.
            if (i == 0 && !migrate(c, steps, named.password, why)) {
                error = "cannot bring PostgreSQL " + named.where + " up to date: " + why;
                return false;
            }
            if (!prepare(c)) {
                error = "cannot prepare the statements on PostgreSQL " + named.where + ": " +
                        one_line(PQerrorMessage(c), named.password);
                return false;
            }
            // Needs no lock: nobody else can reach the store until open() has returned.
            idle_.push_back(c);
        }
        return true;
    }

    // The numbers are turned into named strings because run() receives bare pointers, which must
    // stay valid until the statement has been executed. An empty watch_id stores SQL NULL for both
    // the id and the run, and the "watch" statement never returns such a row.
    AddResult add(const Entry& e) override {
        const std::string score = std::to_string(e.score), frames = std::to_string(e.frames);
        const char* none = nullptr;
        const Result r = run("add", {e.run_id.c_str(), e.mode.c_str(), e.name.c_str(), score.c_str(), e.build.c_str(),
                                      frames.c_str(), e.watch_id.empty() ? none : e.watch_id.c_str(),
                                      e.watch_id.empty() ? none : e.run.c_str()});
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) return AddResult::failed;
        // The conflict clause makes a repeated run_id a successful command that touches 0 rows,
        // which is how a duplicate is told from a failure.
        return std::string_view(PQcmdTuples(r.get())) == "1" ? AddResult::stored : AddResult::duplicate;
    }

    std::vector<Ranked> top(const std::string& mode, int limit) override {
        const std::string n = std::to_string(limit);
        const Result r = run("top", {mode.c_str(), n.c_str()});
        std::vector<Ranked> out;
        // A failed query looks the same to the caller as an empty board. An entry without a kept
        // run has a NULL watch_id, which libpq returns as an empty string.
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) return out;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out.push_back({std::stoll(PQgetvalue(r.get(), i, 2)), PQgetvalue(r.get(), i, 0),
                           std::stoll(PQgetvalue(r.get(), i, 1)), PQgetvalue(r.get(), i, 3)});
        return out;
    }

    // Finds the player's best score, then counts the higher ones in that mode: with scores 90, 90
    // and 80, a player whose best is 80 has two above and ranks 3.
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

    // An empty table is healthy too, as only the status is looked at. Reading from scores also
    // shows that the table is there, not just the server.
    bool healthy() override {
        const Result r = run("health", {});
        return PQresultStatus(r.get()) == PGRES_TUPLES_OK;
    }

    std::string where() const override { return where_; }

    std::optional<KeptRun> watch(const std::string& watch_id) override {
        const Result r = run("watch", {watch_id.c_str()});
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return std::nullopt;
        return KeptRun{PQgetvalue(r.get(), 0, 0), PQgetvalue(r.get(), 0, 1), std::stoll(PQgetvalue(r.get(), 0, 2)),
                       std::stoll(PQgetvalue(r.get(), 0, 3)), PQgetvalue(r.get(), 0, 4)};
    }

private:
    // Prepared statements live in one session, so this runs for each new connection and again
    // after a reset. It stops at the first failure, leaving libpq's message on the connection for
    // open() to report.
    static bool prepare(PGconn* c) {
        for (const Prepared& p : statements) {
            const Result r(PQprepare(c, p.name, p.sql, p.params, nullptr));
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) return false;
        }
        return true;
    }

    // One statement on a connection of the pool, waiting while all are busy; a broken
    // connection is reset once before the statement runs.
    Result run(const char* statement, std::vector<const char*> params) {
        PGconn* c = nullptr;
        {
            // The lock covers only the taking of a connection, not the query, so other threads can
            // run theirs meanwhile. While it is out of idle_, the connection belongs to this
            // thread alone, which libpq requires.
            std::unique_lock lock(mutex_);
            free_.wait(lock, [&] { return !idle_.empty(); });
            c = idle_.back();
            idle_.pop_back();
        }
        // Reads the state libpq already knows, without a round trip. Should the reset or the
        // preparing fail, the statement below fails as well and the caller sees it in the result's
        // status.
        if (PQstatus(c) != CONNECTION_OK) {
            PQreset(c);
            prepare(c);
        }
        // Values travel as text, and a null pointer in params becomes SQL NULL.
        Result r(PQexecPrepared(c, statement, static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0));
        {
            std::lock_guard lock(mutex_);
            // Returned even after a failed statement, or the pool would shrink until callers
            // waited for good.
            idle_.push_back(c);
        }
        free_.notify_one();
        return r;
    }

    std::string where_;
    std::vector<PGconn*> all_, idle_;
    std::mutex mutex_;
    std::condition_variable free_;
};

}  // namespace

std::unique_ptr<ScoreStore> open_postgres_store(const std::string& conninfo, int connections, std::string& error,
                                                std::span<const SchemaStep> steps) {
    auto store = std::make_unique<PgStore>();
    // At least one connection is opened, because run() would wait forever on an empty pool.
    if (!store->open(conninfo, connections < 1 ? 1 : connections, steps, error)) return nullptr;
    return store;
}

}  // namespace plk::server
