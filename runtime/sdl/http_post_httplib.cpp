/*
 * Posts JSON through one httplib client that lives as long as the object; a request that gets no
 * response comes back as status 0.
 */
#ifndef _WIN32
#include <httplib.h>

#include "runtime/sdl/http_post.hpp"

namespace plk {

struct HttpPost::Impl {
    explicit Impl(const std::string& server) : client(server) {
        client.set_connection_timeout(3, 0);
        client.set_read_timeout(10, 0);
        client.set_write_timeout(10, 0);
        client.set_tcp_nodelay(true);
    }
    httplib::Client client;
};

HttpPost::HttpPost(const std::string& server) : impl_(std::make_unique<Impl>(server)) {}
HttpPost::~HttpPost() = default;

int HttpPost::post(const std::string& path, const std::string& body) {
    const auto res = impl_->client.Post(path, body, "application/json");
    // An empty result means no response arrived, so 0 stands apart from any HTTP status.
    return res ? res->status : 0;
}

bool HttpPost::has_tls() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    return true;
#else
    return false;
#endif
}

}  // namespace plk
#endif
