#ifndef _WIN32
#include <stdexcept>

#include "runtime/sdl/http_api.hpp"
#include "runtime/sdl/http_post.hpp"

namespace plk {

struct HttpPost::Impl {
    explicit Impl(const std::string& server) {
        std::string why;
        api = http_api(why);
        if (!api) throw std::runtime_error(why);
        client = api->open(server.c_str(), 3, 10, 10);
        if (!client) throw std::runtime_error("no HTTP client for " + server);
    }
    ~Impl() { api->close(client); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    const HttpApi* api = nullptr;
    void* client = nullptr;
};

HttpPost::HttpPost(const std::string& server) : impl_(std::make_unique<Impl>(server)) {}
HttpPost::~HttpPost() = default;

int HttpPost::post(const std::string& path, const std::string& body) {
    const int status = impl_->api->post(impl_->client, path.c_str(), body.data(), body.size(), "application/json");
    if (status < 0) throw std::runtime_error("the HTTP library failed");
    return status;
}

bool HttpPost::has_tls() {
    std::string why;
    const HttpApi* api = http_api(why);
    return api && api->tls;
}

}  // namespace plk
#endif
