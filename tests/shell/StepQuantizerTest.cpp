// The steps of a host at its display's pace on a 1/960 s grid: they add up to the time that passed
// within the quantizer's wander and a frame, a steady display's frames come out as one step repeated,
// and a frame of an hour hands on no more than the world's longest step.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "shell/StepQuantizer.h"

namespace tumbler {
namespace {

TEST(StepQuantizer, StepsAddUpToTheTimeThatPassedAndASteadyDisplayRepeatsOneStep) {
    struct Case {
        const char* what;
        double hz;
        double jitter;         // seconds, alternating sign
        std::size_t distinct;  // at most this many different steps
    };
    for (const Case& c : {Case{"60 Hz", 60.0, 0.0, 1}, Case{"120 Hz", 120.0, 0.0, 1},
                          Case{"144 Hz", 144.0, 0.0, 2}, Case{"60 Hz with 0.3 ms of jitter", 60.0, 0.0003, 1},
                          Case{"60 Hz with 6 ms of jitter", 60.0, 0.006, 3}}) {
        StepQuantizer q;
        double real = 0.0, stepped = 0.0;
        std::set<float> steps;
        for (int f = 0; f < 6000; ++f) {
            const double delta = 1.0 / c.hz + (f % 2 ? c.jitter : -c.jitter);
            real += static_cast<double>(static_cast<float>(delta));
            const float step = q.Next(static_cast<float>(delta));
            stepped += static_cast<double>(step);
            steps.insert(step);
            ASSERT_LE(std::abs(real - stepped),
                      (StepQuantizer::kMaxLagTicks + 34.0) / StepQuantizer::kTicksPerSecond)
                << c.what << " frame " << f;
            const double ticks = static_cast<double>(step) * StepQuantizer::kTicksPerSecond;
            ASSERT_NEAR(ticks, std::round(ticks), 1e-3) << c.what;
        }
        EXPECT_LE(steps.size(), c.distinct) << c.what;
    }
}

TEST(StepQuantizer, AFrameOfAnHourHandsOnAThirdOfASecondAtMost) {
    StepQuantizer q;
    double stepped = 0.0;
    for (int f = 0; f < 600; ++f)
        stepped += static_cast<double>(q.Next(f == 100 ? 3700.0f : 1.0f / 60.0f));
    EXPECT_LE(stepped,
              599.0 / 60.0 + 1.0 / 3.0 + StepQuantizer::kMaxLagTicks / StepQuantizer::kTicksPerSecond + 0.02);
    EXPECT_GE(stepped,
              599.0 / 60.0 + 1.0 / 3.0 - StepQuantizer::kMaxLagTicks / StepQuantizer::kTicksPerSecond - 0.02);
}

}  // namespace
}  // namespace tumbler
