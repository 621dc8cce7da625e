#pragma once
// The HTTP face of the score server: submissions in, boards out. Every answer is a short JSON
// object with a status code that says what happened; no error carries more than a code word.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/http_server.hpp"
#include "server/rate_limit.hpp"
#include "server/store.hpp"
#include "server/verifier.hpp"

namespace plk::server {

struct ServiceConfig {
    std::size_t max_body_bytes = max_run_post_bytes;  // what the game keeps and sends at most
    RateLimit submit_limit{30, 1.0};  // a burst of 30 submissions, then one a second
    RateLimit read_limit{120, 20.0};
    int threads = 8;
    std::string font_path;  // the board page's face; none: the browser's own
    // The web game's watch page (http or https); the board links each kept run to it. Empty:
    // no watch links.
    std::string watch_page;
    // Only connections from these addresses may say, in X-Forwarded-For, whom they carry.
    std::vector<std::string> trusted_proxies;
    std::chrono::milliseconds request_deadline{10000};
    std::chrono::milliseconds idle_timeout{5000};
    int max_connections = 1024;
    int max_connections_per_client = 16;
    // Where the line of each request goes (time, client, method, path, status, duration,
    // code word); none: nowhere.
    std::function<void(std::string_view line)> log;
};

class Service {
public:
    Service(ServiceConfig, Verifier&, ScoreStore&);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds (port 0: any free one); false, with the reason in `error`, when it cannot.
    bool bind(const std::string& host, int port, std::string& error);
    // Serves on the calling thread until stop() (main's way).
    void run();
    // Binds and serves on a thread of its own (the tests' way).
    bool start(const std::string& host, int port);
    int port() const { return http_.port(); }
    // Asks the server to stop: safe from a signal handler. run() returns once the requests
    // under way have been answered.
    void request_stop() { http_.stop(); }
    // Stops and waits for start()'s thread.
    void stop();

    void handle(const HttpRequest&, HttpResponse&);

private:
    ServiceConfig config_;
    Verifier& verifier_;
    ScoreStore& store_;
    RateLimiter submits_, reads_;
    std::string font_;
    HttpServer http_;
    std::thread thread_;
};

// A text from outside as the log shows it: printable ASCII, everything else as %XX.
std::string log_safe(std::string_view);

}  // namespace plk::server
