#pragma once
// Token buckets by key (an address, a device token), in memory: each key may spend up to its burst
// at once and earns it back at its rate. Buckets that have filled up again are forgotten, so a flood
// of keys costs memory only while they keep sending.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tumbler::board {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perMinute 0: no limit.
    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

    // True when the key may go on now; else false and how long until it may.
    bool Allow(const std::string& key, Clock::time_point now, double& retryAfterSeconds);
    std::size_t Keys();

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    void Prune(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::size_t pruneAt_ = 1024;
};

}  // namespace tumbler::board
