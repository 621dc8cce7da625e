// plinkora-server: the leaderboard that stores a score only after replaying its run with the
// game's own code. SQLite by default; PostgreSQL when --db postgres is given, connecting with
// the libpq connection string in PLINKORA_PG_CONNINFO (which may hold a password, so it never
// comes from the command line and is never printed).
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "server/service.hpp"

namespace {

constexpr const char* usage =
    "usage: plinkora-server [--host ADDR] [--port N] [--db sqlite|postgres] [--sqlite FILE]\n"
    "                       [--threads N] [--max-body BYTES] [--max-frames N]\n"
    "                       [--submit-burst N] [--submit-rate PER_SECOND] [--read-rate PER_SECOND]\n"
    "                       [--watch-page URL]\n"
    "  --host ADDR          address to listen on (127.0.0.1)\n"
    "  --port N             port (8787; 0 picks a free one and prints it)\n"
    "  --db sqlite|postgres the store (sqlite); postgres reads PLINKORA_PG_CONNINFO\n"
    "  --sqlite FILE        the SQLite file (plinkora-scores.db)\n"
    "  --threads N          request threads, each replaying one run at a time (8)\n"
    "  --max-body BYTES     largest request body (2097152)\n"
    "  --max-frames N       longest run accepted, launch to end, in frames (216000)\n"
    "  --submit-burst N, --submit-rate R   per client: a burst of N submissions, then R a second\n"
    "                       (30, 1; a rate of 0 lifts the limit, for load tests)\n"
    "  --read-rate R        per client board reads a second (20, burst 120; 0 lifts it)\n"
    "  --watch-page URL     the web game's watch page (http or https); the board links each\n"
    "                       kept run to it (none: no watch links)\n";

plk::server::Service* running = nullptr;

void on_signal(int) {
    if (running) running->stop();
}

int bad(const std::string& message) {
    std::cerr << "plinkora-server: " << message << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace plk::server;
    std::string host = "127.0.0.1", db = "sqlite", sqlite_file = "plinkora-scores.db";
    int port = 8787;
    ServiceConfig config;
    Limits limits;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const auto number = [&](auto& out) {
            const char* v = value();
            if (!v) return false;
            char* end = nullptr;
            const double d = std::strtod(v, &end);
            if (*end || d < 0) return false;
            out = static_cast<std::remove_reference_t<decltype(out)>>(d);
            return true;
        };
        bool ok = true;
        if (a == "--help") {
            std::cout << usage;
            return 0;
        } else if (a == "--host") {
            const char* v = value();
            ok = v && (host = v, true);
        } else if (a == "--port") ok = number(port) && port <= 65535;
        else if (a == "--db") {
            const char* v = value();
            ok = v && (db = v, db == "sqlite" || db == "postgres");
        } else if (a == "--sqlite") {
            const char* v = value();
            ok = v && (sqlite_file = v, !sqlite_file.empty());
        } else if (a == "--threads") ok = number(config.threads) && config.threads >= 1;
        else if (a == "--max-body") ok = number(config.max_body_bytes) && config.max_body_bytes >= 1024;
        else if (a == "--max-frames") ok = number(limits.max_frames) && limits.max_frames >= 1;
        else if (a == "--submit-burst") ok = number(config.submit_limit.burst) && config.submit_limit.burst >= 1;
        else if (a == "--submit-rate") ok = number(config.submit_limit.per_second);
        else if (a == "--read-rate") ok = number(config.read_limit.per_second);
        else if (a == "--watch-page") {
            const char* v = value();
            ok = v && (config.watch_page = v, config.watch_page.starts_with("https://") ||
                                                  config.watch_page.starts_with("http://"));
        }
        else return bad("unknown option '" + a + "' (see --help)");
        if (!ok) return bad("bad value for " + a);
    }

    std::string error;
    std::unique_ptr<ScoreStore> store;
    if (db == "postgres") {
        const char* conninfo = std::getenv("PLINKORA_PG_CONNINFO");
        if (!conninfo) return bad("--db postgres needs PLINKORA_PG_CONNINFO");
        store = open_postgres_store(conninfo, config.threads, error);
    } else {
        store = open_sqlite_store(sqlite_file, error);
    }
    if (!store) return bad(error);

    Verifier verifier(plk::load_settings(), limits);
    config.font_path = PLINKORA_FONT_PATH;
    Service service(config, verifier, *store);
    if (!service.bind(host, port)) return bad("cannot listen on " + host + ":" + std::to_string(port));
    running = &service;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::cout << "plinkora-server: http://" << host << ":" << service.port() << "/ (" << db << ", build "
              << verifier.build() << ")" << std::endl;
    service.run();
    running = nullptr;
    return 0;
}
