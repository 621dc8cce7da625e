#include "server/service.hpp"

#include <fstream>
#include <sstream>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/board_page.hpp"
#include "server/run_archive.hpp"

namespace plk::server {
namespace {

using nlohmann::json;

void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void fail(httplib::Response& res, int status, std::string_view code) { reply(res, status, {{"error", code}}); }

int status_of(Verdict v) {
    switch (v) {
        case Verdict::accepted: return 201;
        case Verdict::malformed: return 400;
        case Verdict::unknown_build: return 409;
        default: return 422;
    }
}

bool known_mode(const std::string& mode) { return mode == "desktop" || mode == "phone"; }

json ranked_json(const Ranked& r) {
    json out{{"rank", r.rank}, {"name", r.name}, {"score", r.score}};
    if (!r.watch_id.empty()) out["run"] = r.watch_id;
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

}  // namespace

Service::Service(ServiceConfig config, Verifier& verifier, ScoreStore& store)
    : config_(std::move(config)),
      verifier_(verifier),
      store_(store),
      submits_(config_.submit_limit),
      reads_(config_.read_limit),
      http_(std::make_unique<httplib::Server>()) {
    const int threads = std::max(1, config_.threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http_->set_payload_max_length(config_.max_body_bytes);
    http_->set_read_timeout(5, 0);
    http_->set_write_timeout(5, 0);
    http_->set_keep_alive_timeout(5);
    // Bodies go out in several writes: without this each answer may wait for a delayed ACK.
    http_->set_tcp_nodelay(true);
    routes();
}

Service::~Service() { stop(); }

void Service::routes() {
    // Browsers of the web build post from the game's own origin.
    http_->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_header("X-Content-Type-Options", "nosniff");
    });
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        fail(res, 500, "internal");
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* code = res.status == 413 ? "too_large" : res.status == 404 ? "not_found" : "bad_request";
        fail(res, res.status, code);
    });
    http_->Options(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "86400");
        res.status = 204;
    });

    http_->Post("/api/runs", [this](const httplib::Request& req, httplib::Response& res) {
        if (!submits_.allow(req.remote_addr)) {
            res.set_header("Retry-After", "5");
            return fail(res, 429, "rate_limited");
        }
        const Verified v = verifier_.verify(req.body);
        if (v.verdict != Verdict::accepted) return fail(res, status_of(v.verdict), verdict_code(v.verdict));
        Entry entry{v.run_id, v.mode, v.name, v.score, verifier_.build(), v.frames, {}, {}};
        if (auto kept = watchable_run(verifier_, req.body, v)) {
            entry.watch_id = std::move(kept->id);
            entry.run = std::move(kept->text);
        }
        const AddResult added = store_.add(entry);
        if (added == AddResult::failed) return fail(res, 503, "store_unavailable");
        json body{{"status", added == AddResult::stored ? "stored" : "duplicate"},
                  {"mode", v.mode},
                  {"name", v.name},
                  {"score", v.score}};
        if (const auto r = store_.rank(v.mode, v.name)) body["rank"] = r->rank;
        reply(res, added == AddResult::stored ? 201 : 200, body);
    });

    http_->Get("/api/top", [this](const httplib::Request& req, httplib::Response& res) {
        if (!reads_.allow(req.remote_addr)) return fail(res, 429, "rate_limited");
        const std::string mode = req.has_param("mode") ? req.get_param_value("mode") : "desktop";
        if (!known_mode(mode)) return fail(res, 400, "unknown_mode");
        json entries = json::array();
        for (const Ranked& r : store_.top(mode, 100)) entries.push_back(ranked_json(r));
        reply(res, 200, {{"mode", mode}, {"entries", entries}});
    });

    http_->Get("/api/rank", [this](const httplib::Request& req, httplib::Response& res) {
        if (!reads_.allow(req.remote_addr)) return fail(res, 429, "rate_limited");
        const std::string mode = req.has_param("mode") ? req.get_param_value("mode") : "desktop";
        if (!known_mode(mode) || !req.has_param("name")) return fail(res, 400, "bad_request");
        const auto r = store_.rank(mode, board_name(req.get_param_value("name")));
        if (!r) return fail(res, 404, "no_entry");
        reply(res, 200, ranked_json(*r));
    });

    http_->Get("/api/health", [this](const httplib::Request&, httplib::Response& res) {
        reply(res, 200, {{"ok", true}, {"build", verifier_.build()}});
    });

    add_run_routes(*http_, store_, reads_);

    http_->Get("/", [page = board_page(config_.watch_page)](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                       "connect-src 'self'; font-src 'self'");
        res.set_content(page, "text/html; charset=utf-8");
    });

    const std::string font = config_.font_path.empty() ? std::string() : read_file(config_.font_path);
    if (!font.empty())
        http_->Get("/font.ttf", [font](const httplib::Request&, httplib::Response& res) {
            res.set_header("Cache-Control", "max-age=86400");
            res.set_content(font, "font/ttf");
        });
}

bool Service::start(const std::string& host, int port) {
    if (!bind(host, port)) return false;
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // A stop before the listening loop has begun would not reach it: wait for it to begin.
    for (int i = 0; i < 5000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool Service::bind(const std::string& host, int port) {
    if (port == 0) {
        port_ = http_->bind_to_any_port(host);
        if (port_ <= 0) return false;
    } else {
        if (!http_->bind_to_port(host, port)) return false;
        port_ = port;
    }
    return true;
}

void Service::run() { http_->listen_after_bind(); }

void Service::stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace plk::server
