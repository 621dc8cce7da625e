/*
 * Answers the score server's HTTP requests. Service::handle matches path and method, charges the
 * client's rate limiter for submissions and board reads, asks the verifier or the store, and
 * writes most answers through reply or fail. A posted run must pass the verifier before it reaches
 * the store. The constructor gives the HTTP server two callbacks, one that answers and one that
 * logs; both use members of the Service, so serving must end before the object goes.
 */
#include "server/service.hpp"

#include <ctime>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/board_page.hpp"
#include "server/run_archive.hpp"

namespace plk::server {
namespace {

using nlohmann::json;

// `code` is for the log line, not the client. The replace handler puts U+FFFD for bytes that are
// not UTF-8; the library's default would throw from dump() instead.
void reply(HttpResponse& res, int status, const json& body, std::string_view code) {
    res.status = status;
    res.content_type = "application/json";
    res.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    res.code = code;
}

// The same word goes to the client and the log: "no_entry" is sent as {"error":"no_entry"}.
void fail(HttpResponse& res, int status, std::string_view code) { reply(res, status, {{"error", code}}, code); }

// A verdict without a case of its own answers 422, so a new one needs a case here only if it
// should differ.
int status_of(Verdict v) {
    switch (v) {
        case Verdict::accepted: return 201;
        case Verdict::malformed: return 400;
        case Verdict::unknown_build: return 409;
        default: return 422;
    }
}

// GET /api/runs/ID: a kept run.
constexpr std::string_view run_path = "/api/runs/";

bool known_mode(const std::string& mode) { return mode == "desktop" || mode == "phone"; }

// Only a missing parameter means desktop; a wrong value is passed on for known_mode to refuse.
std::string mode_param(const HttpRequest& req) {
    const std::string* m = req.param("mode");
    return m ? *m : "desktop";
}

// The "run" key is left out, not sent empty, when there is nothing to watch.
json ranked_json(const Ranked& r) {
    json out{{"rank", r.rank}, {"name", r.name}, {"score", r.score}};
    if (!r.watch_id.empty()) out["run"] = r.watch_id;
    return out;
}

// A file that cannot be opened gives an empty string, which handle treats like no font configured.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

HttpLimits http_limits(const ServiceConfig& c) {
    HttpLimits l;
    l.max_body_bytes = c.max_body_bytes;
    // A configured 0 or negative count still gets one thread.
    l.threads = std::max(1, c.threads);
    l.request_deadline = c.request_deadline;
    l.idle_timeout = c.idle_timeout;
    l.max_connections = c.max_connections;
    l.max_per_client = c.max_connections_per_client;
    return l;
}

std::string utc_now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills our own `tm`; gmtime would share one static buffer between threads.
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

// Spaces are escaped because they separate the log's fields, and % so that an escape cannot be
// confused with the text itself: "a b%" becomes "a%20b%25". A newline becomes %0A, which keeps a
// request on one line.
std::string log_safe(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : s) {
        // char may be signed; without the cast, byte 0xE9 could give a negative index into `hex`.
        // As unsigned it splits into 14 and 9: %E9.
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7f && c != '%') {
            out.push_back(ch);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // A dash holds the place of an empty field, so the fields after it do not shift.
    return out.empty() ? "-" : out;
}

// Members initialize in the order the class declares them. config_ comes first, and the rest read
// it rather than the moved-from `config`. The font is read once here, so a changed file needs a
// new Service.
Service::Service(ServiceConfig config, Verifier& verifier, ScoreStore& store)
    : config_(std::move(config)),
      verifier_(verifier),
      store_(store),
      submits_(config_.submit_limit),
      reads_(config_.read_limit),
      font_(config_.font_path.empty() ? std::string() : read_file(config_.font_path)),
      http_(
          http_limits(config_), [this](const HttpRequest& req, HttpResponse& res) { handle(req, res); },
          [this](const HttpRequest& req, const HttpResponse& res, std::chrono::duration<double> took) {
              if (!config_.log) return;
              char ms[32];
              // `took` is in seconds: 0.0123 is logged as 12.3ms.
              std::snprintf(ms, sizeof ms, "%.1fms", took.count() * 1000);
              config_.log(utc_now() + " " + log_safe(req.client) + " " + log_safe(req.method) + " " +
                          log_safe(req.path) + " " + std::to_string(res.status) + " " + ms + " " + log_safe(res.code));
          }) {
    http_.trust_proxies(config_.trusted_proxies);
}

Service::~Service() { stop(); }

// Routes are tried in order and return once they answer. What falls through is either a known path
// with the wrong method (405) or an unknown path (404).
void Service::handle(const HttpRequest& req, HttpResponse& res) {
    // Browsers of the web build post from the game's own origin.
    res.headers = {{"Access-Control-Allow-Origin", "*"}, {"X-Content-Type-Options", "nosniff"}};
    const std::string& path = req.path;
    const bool api = path.rfind("/api/", 0) == 0;
    // A browser asks this before it posts JSON from another origin. It is answered ahead of the
    // limiters, so it costs the client none of its allowance.
    if (req.method == "OPTIONS" && api) {
        res.headers.insert(res.headers.end(), {{"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                                               {"Access-Control-Allow-Headers", "Content-Type"},
                                               {"Access-Control-Max-Age", "86400"}});
        res.status = 204;
        res.content_type.clear();
        res.code = "preflight";
        return;
    }
    const bool get = req.method == "GET";
    // True means the 429 is already written and the caller must just return. Submissions and reads
    // have separate limiters, so reading boards does not use up submissions.
    const auto limited = [&](RateLimiter& limiter) {
        if (limiter.allow(req.client)) return false;
        res.headers.emplace_back("Retry-After", "5");
        fail(res, 429, "rate_limited");
        return true;
    };

    if (path == "/api/runs" && req.method == "POST") {
        if (limited(submits_)) return;
        const Verified v = verifier_.verify(req.body);
        if (v.verdict != Verdict::accepted) return fail(res, status_of(v.verdict), verdict_code(v.verdict));
        // Mode, name and score come from the verifier's result, not directly from the body. The
        // last two fields start empty and stay so when watchable_run gives nothing; the entry is
        // stored all the same.
        Entry entry{v.run_id, v.mode, v.name, v.score, verifier_.build(), v.frames, {}, {}};
        if (auto kept = watchable_run(verifier_, req.body, v)) {
            entry.watch_id = std::move(kept->id);
            entry.run = std::move(kept->text);
        }
        const AddResult added = store_.add(entry);
        if (added == AddResult::failed) return fail(res, 503, "store_unavailable");
        // Posting the same run again is no error: it answers 200 and "duplicate", where the first
        // time gives 201.
        const bool stored = added == AddResult::stored;
        json body{{"status", stored ? "stored" : "duplicate"}, {"mode", v.mode}, {"name", v.name}, {"score", v.score}};
        // This is the rank of the player's best entry, while "score" is this run's: after a 900,
        // posting 500 returns the 900's rank.
        if (const auto r = store_.rank(v.mode, v.name)) body["rank"] = r->rank;
        return reply(res, stored ? 201 : 200, body, stored ? "stored" : "duplicate");
    }
    if (path == "/api/top" && get) {
        if (limited(reads_)) return;
        const std::string mode = mode_param(req);
        if (!known_mode(mode)) return fail(res, 400, "unknown_mode");
        json entries = json::array();
        for (const Ranked& r : store_.top(mode, 100)) entries.push_back(ranked_json(r));
        return reply(res, 200, {{"mode", mode}, {"entries", entries}}, "ok");
    }
    if (path == "/api/rank" && get) {
        if (limited(reads_)) return;
        const std::string mode = mode_param(req);
        const std::string* name = req.param("name");
        if (!known_mode(mode) || !name) return fail(res, 400, "bad_request");
        // The asked name goes through board_name first, because the store's lookup compares names
        // exactly.
        const auto r = store_.rank(mode, board_name(*name));
        if (!r) return fail(res, 404, "no_entry");
        return reply(res, 200, ranked_json(*r), "ok");
    }
    if (path == "/api/health" && get) {
        // Healthy only when the store answers: a balancer then sends no player here.
        if (!store_.healthy()) return fail(res, 503, "store_unavailable");
        return reply(res, 200, {{"ok", true}, {"build", verifier_.build()}}, "ok");
    }
    // The prefix ends in a slash, so "/api/runs" itself does not match; the rest of the path is
    // the id.
    if (path.rfind(run_path, 0) == 0 && get) {
        if (limited(reads_)) return;
        return answer_run(store_, std::string_view(path).substr(run_path.size()), res);
    }
    if (path == "/" && get) {
        // Whatever is not listed here is refused by the browser, so a page that gains an image or
        // an outside source needs a directive for it.
        res.headers.emplace_back("Content-Security-Policy",
                                 "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                                 "connect-src 'self'; font-src 'self'");
        res.content_type = "text/html; charset=utf-8";
        res.body = board_page(config_.watch_page);
        res.code = "page";
        return;
    }
    if (path == "/font.ttf" && get && !font_.empty()) {
        res.headers.emplace_back("Cache-Control", "max-age=86400");
        res.content_type = "font/ttf";
        res.body = font_;
        res.code = "font";
        return;
    }
    // This repeats the routes above. A new route must be added here too, or a wrong method on it
    // answers 404 instead of 405.
    const bool known = path == "/api/runs" || path.rfind(run_path, 0) == 0 || path == "/api/top" || path == "/api/rank" || path == "/api/health" ||
                       path == "/" || (path == "/font.ttf" && !font_.empty());
    if (known) {
        res.headers.emplace_back("Allow", path == "/api/runs" ? "POST, OPTIONS" : api ? "GET, OPTIONS" : "GET");
        return fail(res, 405, "method_not_allowed");
    }
    fail(res, 404, "not_found");
}

bool Service::bind(const std::string& host, int port, std::string& error) { return http_.bind(host, port, error); }

// Binding happens on the calling thread, so a failure can be returned and port() is ready to read
// afterwards; only the serving moves to the new thread.
bool Service::start(const std::string& host, int port) {
    std::string error;
    if (!bind(host, port, error)) return false;
    thread_ = std::thread([this] { http_.run(); });
    return true;
}

void Service::run() { http_.run(); }

// The server is stopped first, since join() waits for run() to return. The joinable() test lets
// this be called without start(), and again from the destructor.
void Service::stop() {
    http_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace plk::server
