#pragma once
// One way to post a JSON body to a server, made once per server and used from one thread: on
// Windows through the system's own HTTP stack (its certificates and proxy settings), elsewhere
// through cpp-httplib (with OpenSSL where Debian built it so).
#include <memory>
#include <string>

namespace plk {

class HttpPost {
public:
    // `server`: an address that check_server_address took.
    explicit HttpPost(const std::string& server);
    ~HttpPost();
    HttpPost(const HttpPost&) = delete;
    HttpPost& operator=(const HttpPost&) = delete;
    // The HTTP status of the answer, or 0 when none came. May throw what the HTTP layer throws.
    int post(const std::string& path, const std::string& body);
    // Whether https:// addresses can be posted to.
    static bool has_tls();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plk
