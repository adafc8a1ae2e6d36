/*
 * Grants or refuses one token per call, refilling a key's bucket from the time passed since its
 * last call. One mutex guards the map and its sweep threshold.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace tumbler::board {

bool RateLimiter::Allow(const std::string& key, Clock::time_point now, double& retryAfterSeconds) {
    retryAfterSeconds = 0.0;
    if (perSecond_ <= 0.0)
        return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= pruneAt_)
        Prune(now);
    auto [it, added] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!added) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + std::max(0.0, seconds) * perSecond_);
        b.at = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // At 30 per minute the rate is 0.5 a second, so a bucket holding 0.2 tokens waits 0.8 / 0.5 =
    // 1.6 seconds.
    retryAfterSeconds = (1.0 - b.tokens) / perSecond_;
    return false;
}

std::size_t RateLimiter::Keys() {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

// The caller holds mutex_, so locking here would deadlock. Erasing a full bucket loses nothing: a
// new key starts at burst_ as well.
void RateLimiter::Prune(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double seconds = std::chrono::duration<double>(now - it->second.at).count();
        if (it->second.tokens + seconds * perSecond_ >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
    // Only keys still short of their burst are left: let the map grow before the next sweep.
    pruneAt_ = std::max<std::size_t>(1024, buckets_.size() * 2);
}

}  // namespace tumbler::board
