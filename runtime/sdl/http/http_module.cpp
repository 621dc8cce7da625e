// The HTTP client module: cpp-httplib behind the table of runtime/sdl/http_api.hpp.
#include <httplib.h>

#include <algorithm>
#include <cstring>

#include "runtime/sdl/http_api.hpp"

namespace {

using plk::HttpApi;

// Exceptions stop here and become null, so none crosses the table. The caller owns the client and
// gives it back through close_client.
void* open_client(const char* server, int connect_s, int read_s, int write_s) {
    try {
        auto* client = new httplib::Client(server);
        client->set_connection_timeout(connect_s, 0);
        client->set_read_timeout(read_s, 0);
        client->set_write_timeout(write_s, 0);
        client->set_tcp_nodelay(true);
        return client;
    } catch (...) {
        return nullptr;
    }
}

void close_client(void* client) { delete static_cast<httplib::Client*>(client); }

int post(void* client, const char* path, const char* body, std::size_t body_size, const char* type) {
    if (!client) return 0;
    try {
        const auto res = static_cast<httplib::Client*>(client)->Post(path, body, body_size, type);
        // A result without a response tests false and becomes 0, the same answer as for a null
        // client.
        return res ? res->status : 0;
    } catch (...) {
        return -1;
    }
}

// Unlike post, a thrown exception also gives 0 here, with its text in the error buffer. That
// buffer is written only on failure.
int get(void* client, const char* path, bool (*sink)(void*, const char*, std::size_t), void* user, char* error,
        std::size_t error_size) {
    std::string why = "no client";
    if (client) {
        try {
            // A sink that returns false cancels the transfer, which then ends as a failure with
            // status 0.
            const auto res = static_cast<httplib::Client*>(client)->Get(
                path, [&](const char* data, std::size_t n) { return sink(user, data, n); });
            if (res) return res->status;
            why = httplib::to_string(res.error());
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
            why = "the HTTP library failed";
        }
    }
    if (error_size) {
        // Cuts the reason to leave room for the terminator: with 8 bytes, "no client" becomes "no
        // clie".
        const std::size_t n = std::min(why.size(), error_size - 1);
        std::memcpy(error, why.data(), n);
        error[n] = '\0';
    }
    return 0;
}

// Filled by position, so the order must match HttpApi's fields.
constexpr HttpApi api{
    HttpApi::current_version,
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    true,
#else
    false,
#endif
    open_client, close_client, post, get,
};

}  // namespace

// C linkage keeps the name unmangled, as the dlsym lookup needs.
extern "C" const HttpApi* plk_http_api() { return &api; }
