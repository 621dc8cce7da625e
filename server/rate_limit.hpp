#pragma once
// Per-client token buckets: each client may spend a burst at once and then a steady rate.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace plk::server {

struct RateLimit {
    double burst = 30;
    double per_second = 1;  // 0: no limit at all
};

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimiter(RateLimit limit, std::size_t max_clients = 100000) : limit_(limit), max_clients_(max_clients) {}

    // True when `client` may make one more request at `now`.
    bool allow(const std::string& client, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    RateLimit limit_;
    std::size_t max_clients_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace plk::server
