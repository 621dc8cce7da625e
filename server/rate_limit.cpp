/*
 * Refills a client's bucket from the time passed since its last request, then takes one token or
 * refuses, all under one mutex.
 */
#include "server/rate_limit.hpp"

#include <algorithm>

namespace plk::server {

bool RateLimiter::allow(const std::string& client, Clock::time_point now) {
    if (limit_.per_second <= 0) return true;
    std::lock_guard lock(mutex_);
    // Only a new client can make the map grow, so known ones skip the sweep.
    if (buckets_.size() >= max_clients_ && !buckets_.count(client)) {
        // Forget the clients whose buckets have filled up again: they lose nothing by it.
        const auto full_after = std::chrono::duration<double>(limit_.burst / limit_.per_second);
        std::erase_if(buckets_, [&](const auto& b) { return now - b.second.last >= full_after; });
        if (buckets_.size() >= max_clients_) return false;
    }
    auto [it, fresh] = buckets_.try_emplace(client, Bucket{limit_.burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double elapsed = std::chrono::duration<double>(now - b.last).count();
        // At 1 a second, 0.4 tokens seen 2 seconds later become 2.4; the burst is the ceiling.
        b.tokens = std::min(limit_.burst, b.tokens + std::max(0.0, elapsed) * limit_.per_second);
        b.last = std::max(b.last, now);
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace plk::server
