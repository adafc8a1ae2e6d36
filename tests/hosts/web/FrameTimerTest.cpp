#include <gtest/gtest.h>

#include "hosts/web/FrameTimer.h"

namespace tumbler {
namespace {

TEST(FrameTimer, StepsByTheTimeBetweenTheBrowsersTimestampsAtAnyScreenRate) {
    FrameTimer timer;
    EXPECT_FLOAT_EQ(timer.Next(1000.0), FrameTimer::kFirstFrame);
    // A 120 Hz screen: half the step of a 60 Hz one, not a 60 Hz step twice as often.
    float total = 0.0f;
    for (int i = 1; i <= 120; ++i) {
        float dt = timer.Next(1000.0 + i * (1000.0 / 120.0));
        EXPECT_NEAR(dt, 1.0f / 120.0f, 1e-6f);
        total += dt;
    }
    EXPECT_NEAR(total, 1.0f, 1e-4f);
    // A frame that took long on a 60 Hz screen counts in full (the world caps what it simulates).
    EXPECT_NEAR(timer.Next(2000.0 + 50.0), 0.05f, 1e-6f);
}

TEST(FrameTimer, NoBackwardStepsAndNoStepAcrossTheTimeAway) {
    FrameTimer timer;
    timer.Next(500.0);
    EXPECT_FLOAT_EQ(timer.Next(490.0), 0.0f);
    EXPECT_NEAR(timer.Next(500.0), 0.01f, 1e-6f);
    timer.Reset();  // the page was hidden for a minute
    EXPECT_FLOAT_EQ(timer.Next(60500.0), FrameTimer::kFirstFrame);
    EXPECT_NEAR(timer.Next(60516.0), 0.016f, 1e-6f);
}

}  // namespace
}  // namespace tumbler
