#pragma once
// Requests per second per client, as a token bucket: a burst is allowed, a flood is refused.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tbserver {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // perSecond 0: no limit.
    RateLimiter(double perSecond, double burst) : _rate(perSecond), _burst(burst) {}
    // Takes one token of the client's; false when none is left.
    bool Allow(const std::string& client, Clock::time_point now);
    // True once per second per client, so refusals are logged without flooding the log.
    bool ShouldLogRefusal(const std::string& client, Clock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last{};
        Clock::time_point lastLogged{};
    };
    double _rate, _burst;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _clients;
};

}  // namespace tbserver
