#pragma once
// The HTTP face of the score server: submissions in, boards out. Every answer is a short JSON
// object with a status code that says what happened; no error carries more than a code word.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "server/rate_limit.hpp"
#include "server/store.hpp"
#include "server/verifier.hpp"

namespace httplib {
class Server;
}

namespace plk::server {

struct ServiceConfig {
    std::size_t max_body_bytes = 2 * 1024 * 1024;
    RateLimit submit_limit{30, 1.0};  // a burst of 30 submissions, then one a second
    RateLimit read_limit{120, 20.0};
    int threads = 8;
    std::string font_path;  // the board page's face; none: the browser's own
    // The web game's watch page (http or https); the board links each kept run to it. Empty:
    // no watch links.
    std::string watch_page;
};

class Service {
public:
    Service(ServiceConfig, Verifier&, ScoreStore&);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds (port 0: any free one); false when it cannot.
    bool bind(const std::string& host, int port);
    // Serves on the calling thread until stop() (main's way).
    void run();
    // Binds and serves on a thread of its own (the tests' way).
    bool start(const std::string& host, int port);
    int port() const { return port_; }
    void stop();

private:
    void routes();
    ServiceConfig config_;
    Verifier& verifier_;
    ScoreStore& store_;
    RateLimiter submits_, reads_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace plk::server
