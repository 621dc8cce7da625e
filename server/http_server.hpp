#pragma once
// The score server's HTTP/1.1 front: one thread reads every connection without blocking, so a
// client that sends slowly costs a socket and a buffer, never a request thread; only a whole
// request reaches the workers. Every request must arrive whole within a deadline, each client
// has a connection cap, and every body, however it is framed, is refused with 413 as soon as
// it passes the limit, before more of it is kept.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plk::server {

struct HttpRequest {
    std::string method, path, query;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string peer;    // the address the connection came from
    std::string client;  // the peer, or the address a trusted proxy forwarded for

    // The header's value; null when it was not sent.
    const std::string* header(std::string_view lower_case_name) const;
    // A query parameter, percent-decoded; null when absent.
    const std::string* param(std::string_view name) const;

    std::vector<std::pair<std::string, std::string>> params;
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string code;  // one word for the log line: the refusal's code, or what was done
};

struct HttpLimits {
    std::size_t max_header_bytes = 16 * 1024;
    std::size_t max_body_bytes = 2 * 1024 * 1024;
    // A whole request, from its first byte (or the connection's opening) to its last.
    std::chrono::milliseconds request_deadline{10000};
    // A kept-alive connection between requests.
    std::chrono::milliseconds idle_timeout{5000};
    std::chrono::milliseconds write_deadline{10000};
    int max_connections = 1024;
    int max_per_client = 16;  // not for a trusted proxy, which brings many clients
    int threads = 8;
};

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;
// Called on the reading thread once an answer has gone out (or a connection was refused).
using HttpDone = std::function<void(const HttpRequest&, const HttpResponse&, std::chrono::duration<double>)>;

class HttpServer {
public:
    HttpServer(HttpLimits, HttpHandler, HttpDone = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // `X-Forwarded-For` is read only on connections from these addresses.
    void trust_proxies(const std::vector<std::string>& addresses);
    // Listens on host:port (0: a free port). The port must be free: no second server shares
    // it. False with `error` set when it cannot.
    bool bind(const std::string& host, int port, std::string& error);
    int port() const { return port_; }
    // Serves until stop(): then takes no new request, finishes and answers those under way,
    // closes every connection and returns.
    void run();
    // Safe from a signal handler and from any thread, before or during run().
    void stop();

    // The client a request is counted against: the peer, or, when the peer is a trusted
    // proxy, the last address in X-Forwarded-For that is not itself a trusted proxy.
    std::string client_of(const std::string& peer, const std::string* forwarded_for) const;

private:
    struct Loop;
    bool trusted(const std::string& address) const;
    HttpLimits limits_;
    HttpHandler handler_;
    HttpDone done_;
    std::vector<std::string> trusted_;
    int listen_fd_ = -1;
    int wake_fds_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stop_{false};
};

// An address in the form the server shows it (IPv4-mapped IPv6 as IPv4); empty when `text`
// is no IP address.
std::string normal_address(std::string_view text);

}  // namespace plk::server
