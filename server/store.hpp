#pragma once
// Where verified runs are kept: SQLite in one file by default, PostgreSQL for a deployment
// that puts several verifiers in front of one database. Every statement is prepared once and
// takes outside values only as bound parameters.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/schema.hpp"

namespace plk::server {

struct Entry {
    std::string run_id;
    std::string mode;
    std::string name;
    std::int64_t score = 0;
    std::string build;
    std::uint64_t frames = 0;
    // The run as it can be watched (run_archive.hpp); both empty when it is not kept.
    std::string watch_id;
    std::string run;
};

struct Ranked {
    std::int64_t rank = 0;  // 1 for the best; equal scores share a rank
    std::string name;
    std::int64_t score = 0;
    std::string watch_id;  // empty: no run to watch
};

// A kept run and the entry it earned; `created` in seconds since 1970.
struct KeptRun {
    std::string mode;
    std::string name;
    std::int64_t score = 0;
    std::int64_t created = 0;
    std::string run;
};

enum class AddResult { stored, duplicate, failed };

class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    // Safe to call from several threads at once.
    virtual AddResult add(const Entry&) = 0;
    virtual std::vector<Ranked> top(const std::string& mode, int limit) = 0;
    // The player's best entry on the board and its rank; none when the name has no entry.
    virtual std::optional<Ranked> rank(const std::string& mode, const std::string& name) = 0;
    virtual std::int64_t count() = 0;
    // The kept run of that id; none when no entry keeps one.
    virtual std::optional<KeptRun> watch(const std::string& watch_id) = 0;
    // True when the database answers a query now (the health check).
    virtual bool healthy() = 0;
    // Which database this is, for the start line: a path, or a server and database (never a
    // password).
    virtual std::string where() const = 0;
};

// Both open the database, bring its schema up to the last of `steps` and prepare the
// statements. Empty pointer and `error` set (naming the database and the library's reason)
// when that fails, or when the database is of a newer schema than `steps` knows.
std::unique_ptr<ScoreStore> open_sqlite_store(const std::string& path, std::string& error,
                                              std::span<const SchemaStep> steps = schema_steps());
// `conninfo` is libpq's connection string; it may hold a password, so it comes from the
// environment or a file, never from the command line, and is never printed.
std::unique_ptr<ScoreStore> open_postgres_store(const std::string& conninfo, int connections, std::string& error,
                                                std::span<const SchemaStep> steps = schema_steps());

}  // namespace plk::server
