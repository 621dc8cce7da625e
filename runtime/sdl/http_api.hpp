#pragma once
// The HTTP client (cpp-httplib, with OpenSSL where Debian built it so) lives in a module of its
// own that the game loads only when it talks to a score server: linked in, its TLS libraries
// alone would hold some 3.5 MB of every session that never names one. The table below is the
// module's whole interface; plain C types, so that nothing of the library crosses it.
#include <cstddef>
#include <string>

namespace plk {

struct HttpApi {
    // Raised whenever the table changes, so that a module of another build is refused.
    static constexpr int current_version = 1;
    int version;
    bool tls;  // whether https:// addresses can be reached
    // A client of `server` (an address check_server_address took); seconds for each timeout.
    void* (*open)(const char* server, int connect_s, int read_s, int write_s);
    void (*close)(void* client);
    // The answer's status, 0 when none came, -1 when the library threw.
    int (*post)(void* client, const char* path, const char* body, std::size_t body_size, const char* type);
    // Streams the answer's body to `sink` while it returns true. The status, or 0 when none came
    // (then `error`, of `error_size` bytes, names why).
    int (*get)(void* client, const char* path, bool (*sink)(void* user, const char* data, std::size_t size),
               void* user, char* error, std::size_t error_size);
};

// The table, loading the module on first use; nullptr, with `why`, when it cannot be loaded.
const HttpApi* http_api(std::string& why);

}  // namespace plk
