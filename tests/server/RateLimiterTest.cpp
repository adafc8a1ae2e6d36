// Token buckets: a burst goes through, the next is refused with the wait, time earns it back, and
// keys are counted apart.

#include <gtest/gtest.h>

#include "server/RateLimiter.h"

namespace tumbler::board {
namespace {

TEST(RateLimiter, ABurstThenTheRateByKey) {
    RateLimiter limiter(60.0, 3.0);  // one a second, three at once
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    double retry = 0.0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("a", t0, retry)) << i;
    EXPECT_FALSE(limiter.Allow("a", t0, retry));
    EXPECT_NEAR(retry, 1.0, 1e-9);
    EXPECT_TRUE(limiter.Allow("b", t0, retry)) << "another key has its own bucket";
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(500), retry));
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(1000), retry));
    // Never more than the burst, however long the wait.
    const auto later = t0 + std::chrono::hours(5);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("a", later, retry)) << i;
    EXPECT_FALSE(limiter.Allow("a", later, retry));
}

TEST(RateLimiter, AFloodOfKeysIsForgottenOnceTheirBucketsRefill) {
    RateLimiter limiter(60.0, 2.0);
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    double retry = 0.0;
    for (int i = 0; i < 5000; ++i)
        limiter.Allow("early" + std::to_string(i), t0, retry);
    EXPECT_EQ(limiter.Keys(), 5000u);
    // A minute on, the first wave's buckets are full again: a sweep forgets them.
    for (int i = 0; i < 5000; ++i)
        limiter.Allow("late" + std::to_string(i), t0 + std::chrono::minutes(1), retry);
    EXPECT_LE(limiter.Keys(), 5000u);
}

TEST(RateLimiter, ZeroIsNoLimit) {
    RateLimiter limiter(0.0, 0.0);
    double retry = 0.0;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(limiter.Allow("a", RateLimiter::Clock::now(), retry));
}

}  // namespace
}  // namespace tumbler::board
