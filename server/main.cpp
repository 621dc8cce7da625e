// plinkora-server: the leaderboard that stores a score only after replaying its run with the
// game's own code. SQLite by default; PostgreSQL when --db postgres is given, connecting with
// the libpq connection string in PLINKORA_PG_CONNINFO (which may hold a password, so it never
// comes from the command line and is never printed).
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

#include "server/service.hpp"

namespace {

constexpr const char* manual =
    "usage: plinkora-server [OPTION]...\n"
    "\n"
    "The score server of Plinkora: it replays every submitted run with the game's own code and\n"
    "ranks the score only when the replay earns it. It serves the board page (/), the boards\n"
    "(GET /api/top?mode=desktop|phone), a player's rank (GET /api/rank?mode=...&name=...),\n"
    "submissions (POST /api/runs) and a health check (GET /api/health: 200 when the store\n"
    "answers, 503 when it does not).\n"
    "\n"
    "Where and how it listens:\n"
    "  --host ADDR          address to listen on (127.0.0.1; 0.0.0.0 or :: for every one)\n"
    "  --port N             port (8787; 0 picks a free one). A port in use is an error: a\n"
    "                       second server never shares it\n"
    "  --trusted-proxy ADDR a reverse proxy in front (an IP address; may be given again): only\n"
    "                       on its connections is X-Forwarded-For read, for the limits and logs\n"
    "  --threads N          request threads, each replaying one run at a time (8)\n"
    "  --max-connections N  open connections at most (1024); idle kept-alive ones are closed\n"
    "                       first when it gets busy\n"
    "  --max-connections-per-client N\n"
    "                       open connections of one client at most (16)\n"
    "  --request-timeout S  a whole request, head and body, must arrive in S seconds (10)\n"
    "\n"
    "The store:\n"
    "  --db sqlite|postgres the store (sqlite)\n"
    "  --sqlite FILE        the SQLite file (plinkora-scores.db); made when missing\n"
    "  PLINKORA_PG_CONNINFO with --db postgres: libpq's connection string, from the\n"
    "                       environment only (e.g. 'host=/run/postgresql dbname=plinkora')\n"
    "  The schema is brought up to date at start, in one transaction.\n"
    "\n"
    "What it accepts:\n"
    "  --max-body BYTES     largest request body, however it is sent (2097152)\n"
    "  --max-frames N       longest run accepted, launch to end, in frames (216000)\n"
    "  --submit-burst N, --submit-rate R\n"
    "                       per client: a burst of N submissions, then R a second (30, 1)\n"
    "  --read-rate R        per client board reads a second (20, burst 120)\n"
    "                       (a rate of 0 lifts the limit, for load tests)\n"
    "\n"
    "Watching runs (GET /api/runs/ID serves an entry's kept run):\n"
    "  --watch-page URL     the web game's watch page (http or https, e.g.\n"
    "                       https://play.example/watch.html); the board links each kept run to it\n"
    "                       (none: the board shows no watch links)\n"
    "\n"
    "  --version            the version and the build of the game it verifies\n"
    "  --help               this text\n"
    "\n"
    "Output: a line at start (version, build, address, store), one line per request on\n"
    "standard output (time, client, method, path, status, duration, a code word), a line at\n"
    "stop. Errors go to standard error as one line. SIGTERM or SIGINT stop it: it takes no\n"
    "new request, answers those under way and exits with status 0. Exit status 2: a bad\n"
    "option, a store that cannot be opened, a port that cannot be listened on.\n";

// A signal handler receives no context, so the service is reached through this global. It is null
// except between a successful bind and the return of run(), and on_signal tests it for that
// reason.
plk::server::Service* running = nullptr;

// Only asks the service to stop. The shutdown itself happens in main: run() returns there, the
// last log line is printed and the status is 0.
void on_signal(int) {
    if (running) running->request_stop();
}

// Prints the one-line error and hands back the exit status, so that main can report and leave with
// a single return statement.
int bad(const std::string& message) {
    std::cerr << "plinkora-server: " << message << "\n";
    return 2;
}

// Takes a line without its newline. The view need not end in a zero byte, so it is written by
// length, and the flush makes the line appear at once even when standard output is a pipe or a
// file.
void log_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace plk::server;
    std::string host = "127.0.0.1", db = "sqlite", sqlite_file = "plinkora-scores.db";
    int port = 8787;
    double request_timeout = 10;
    ServiceConfig config;
    Limits limits;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances the loop's own index, so the argument it consumes is not read again as an
        // option. It gives null when the option is the last word on the command line.
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // Reads the next argument into whatever numeric type the target has. The target stays
        // unchanged when the text is refused here; the range tests of the option chain run after
        // the assignment, which does no harm because a failed test ends the program.
        const auto number = [&](auto& out) {
            const char* v = value();
            if (!v || !*v) return false;
            char* end = nullptr;
            const double d = std::strtod(v, &end);
            // The whole text must be a number, so "8x" fails because parsing stops at the x.
            // Writing the test as !(d >= 0) refuses NaN as well as negatives, and the upper bound
            // refuses infinity and keeps the cast to long long below within range.
            if (*end || !(d >= 0) || d > 1e15) return false;
            // Integer options refuse fractions: "8.5" fails for --threads but is fine for
            // --request-timeout, while "1e3" passes as 1000 for both.
            if (std::is_integral_v<std::remove_reference_t<decltype(out)>> && d != static_cast<double>(static_cast<long long>(d)))
                return false;
            out = static_cast<std::remove_reference_t<decltype(out)>>(d);
            return true;
        };
        const auto text = [&](std::string& out) {
            // The comma expression assigns and then yields true, so a missing or empty argument
            // leaves the target as it was.
            const char* v = value();
            return v && *v && (out = v, true);
        };
        // Options are handled from left to right and the first bad one ends the program, so --help
        // after an unknown option prints the error and not the manual. The two rates have no lower
        // test of their own because 0 is meaningful there: it lifts the limit.
        bool ok = true;
        std::string proxy;
        if (a == "--help") {
            std::cout << manual;
            return 0;
        } else if (a == "--version") {
            const Verifier verifier(plk::load_settings(), limits);
            std::cout << "plinkora-server " << PLINKORA_VERSION << " (verifies " << verifier.build() << ")\n";
            return 0;
        } else if (a == "--host") ok = text(host);
        else if (a == "--port") ok = number(port) && port <= 65535;
        else if (a == "--db") ok = text(db) && (db == "sqlite" || db == "postgres");
        else if (a == "--sqlite") ok = text(sqlite_file);
        else if (a == "--trusted-proxy") {
            // normal_address serves only as a test here: an empty result refuses the option. What
            // joins the list is the address as it was typed, not its normal form.
            ok = text(proxy) && !normal_address(proxy).empty();
            if (ok) config.trusted_proxies.push_back(proxy);
        } else if (a == "--threads") ok = number(config.threads) && config.threads >= 1 && config.threads <= 1024;
        else if (a == "--max-connections") ok = number(config.max_connections) && config.max_connections >= 1;
        else if (a == "--max-connections-per-client")
            ok = number(config.max_connections_per_client) && config.max_connections_per_client >= 1;
        else if (a == "--request-timeout") ok = number(request_timeout) && request_timeout > 0;
        else if (a == "--max-body") ok = number(config.max_body_bytes) && config.max_body_bytes >= 1024;
        else if (a == "--max-frames") ok = number(limits.max_frames) && limits.max_frames >= 1;
        else if (a == "--submit-burst") ok = number(config.submit_limit.burst) && config.submit_limit.burst >= 1;
        else if (a == "--submit-rate") ok = number(config.submit_limit.per_second);
        else if (a == "--read-rate") ok = number(config.read_limit.per_second);
        else if (a == "--watch-page") {
            const char* v = value();
            // The value is stored first and tested afterwards. An empty argument needs no test of
            // its own, since it starts with neither prefix.
            ok = v && (config.watch_page = v, config.watch_page.starts_with("https://") ||
                                                  config.watch_page.starts_with("http://"));
        }
        else return bad("unknown option '" + log_safe(a) + "' (see --help)");
        if (!ok) return bad("bad value for " + a + " (see --help)");
    }
    // Fractions of a second survive down to the millisecond: 2.5 becomes 2500.
    config.request_deadline = std::chrono::milliseconds(static_cast<long long>(request_timeout * 1000));

    std::string error;
    std::unique_ptr<ScoreStore> store;
    if (db == "postgres") {
        // Only the variable's name goes into the message, never its contents. The store is then
        // opened with as many connections as there are request threads.
        const char* conninfo = std::getenv("PLINKORA_PG_CONNINFO");
        if (!conninfo) return bad("--db postgres needs PLINKORA_PG_CONNINFO");
        store = open_postgres_store(conninfo, config.threads, error);
    } else {
        store = open_sqlite_store(sqlite_file, error);
    }
    if (!store) return bad(error);

    // Every connection is a descriptor: take all the system allows, and keep the cap under it.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        // Holds back 64 descriptors and one per request thread for uses other than client
        // connections. With a limit of 1024 and 8 threads the room is 952, so a cap of 1024 drops
        // to 952. The cap is never lowered below 16 by this step.
        const auto room = static_cast<long long>(files.rlim_cur) - 64 - config.threads;
        if (room < config.max_connections) config.max_connections = static_cast<int>(std::max(16LL, room));
    }
    // Runs before the service exists, so no replay of this process can be under way yet. The count
    // is kept for the start line.
    const int swept = sweep_scratch_dirs();
    Verifier verifier(plk::load_settings(), limits);
    config.font_path = PLINKORA_FONT_PATH;
    config.log = log_line;
    Service service(config, verifier, *store);
    if (!service.bind(host, port, error)) return bad(error);
    // Set before the handlers are installed, so a signal that reaches on_signal already finds the
    // service.
    running = &service;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Writing to a connection the client has closed would otherwise raise SIGPIPE and end the
    // whole server; ignored, it comes back as an ordinary write error.
    std::signal(SIGPIPE, SIG_IGN);
    const bool v6 = host.find(':') != std::string::npos;
    log_line("plinkora-server " PLINKORA_VERSION ": http://" + (v6 ? "[" + host + "]" : host) + ":" +
             std::to_string(service.port()) + "/ (build " + verifier.build() + ", store " + store->where() +
             (swept ? ", " + std::to_string(swept) + " stale replay folders swept" : "") + ")");
    service.run();
    // Cleared while the service still exists, so a signal arriving during the rest of main does
    // not touch an object being destroyed.
    running = nullptr;
    log_line("plinkora-server: stopped");
    return 0;
}
