/*
 * Keeps one token bucket per client and refills it from the time passed since that client's last
 * call, so no timer is needed.
 */
#include "tools/server/RateLimiter.h"

#include <algorithm>

namespace tbserver {

bool RateLimiter::Allow(const std::string& client, Clock::time_point now) {
    if (_rate <= 0) return true;
    std::lock_guard lock(_mutex);
    // Forget idle clients now and then, so the table cannot grow without bound.
    if (_clients.size() > 4096) {
        for (auto it = _clients.begin(); it != _clients.end();)
            it = now - it->second.last > std::chrono::minutes(1) ? _clients.erase(it)
                                                                 : std::next(it);
    }
    auto [it, fresh] = _clients.try_emplace(client);
    Bucket& b = it->second;
    if (fresh) {
        b.tokens = _burst;
    } else {
        double seconds = std::chrono::duration<double>(now - b.last).count();
        // At a rate of 2 and a burst of 5, 0.5 tokens become 3.5 after 1.5 seconds. The max
        // ignores a time earlier than the last one.
        b.tokens = std::min(_burst, b.tokens + std::max(0.0, seconds) * _rate);
    }
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

bool RateLimiter::ShouldLogRefusal(const std::string& client, Clock::time_point now) {
    std::lock_guard lock(_mutex);
    Bucket& b = _clients[client];
    if (now - b.lastLogged < std::chrono::seconds(1)) return false;
    // Moved only when a line is logged, so a steady flood still logs once a second.
    b.lastLogged = now;
    return true;
}

}  // namespace tbserver
