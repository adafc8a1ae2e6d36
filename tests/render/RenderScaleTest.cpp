// The render scale of the 3D scene over measured frame times: down when frames are slow, up again
// when they keep to the budget, slowly where a step proved too slow, never below its floor.

#include <gtest/gtest.h>

#include "render/RenderScale.h"

namespace tumbler {
namespace {

// `count` frames of one length.
float Frames(RenderScale& scale, float seconds, int count) {
    for (int i = 0; i < count; ++i)
        scale.Frame(seconds);
    return scale.Scale();
}

// Slow frames until the scale steps down, as a real scene's frames get faster once it has.
float SlowUntilItSteps(RenderScale& scale) {
    const float before = scale.Scale();
    for (int i = 0; i < 1000 && scale.Scale() == before; ++i)
        scale.Frame(1.0f / 30.0f);
    return scale.Scale();
}

TEST(RenderScaleTest, SlowFramesLowerTheScaleToItsFloorAndFastOnesRaiseItAgain) {
    RenderScale scale;
    EXPECT_FLOAT_EQ(scale.Scale(), 1.0f);
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 60.0f, 300), 1.0f) << "within the budget nothing changes";
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 30.0f, 12), 0.8f) << "one window of slow frames, one step";
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 20.0f, 600), 0.5f) << "never below the floor";
    // Back within the budget: it climbs, one step per settled stretch, up to full size.
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 60.0f, 60 * 200), 1.0f);
}

TEST(RenderScaleTest, AStepThatProvedTooSlowWaitsLongerEachTime) {
    RenderScale scale;
    const float low = SlowUntilItSteps(scale);
    ASSERT_FLOAT_EQ(low, 0.8f);
    // Fine at the lower step: after the settle time (2 s) it tries full size again, slow again.
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 60.0f, 100), low);
    ASSERT_FLOAT_EQ(Frames(scale, 1.0f / 60.0f, 30), 1.0f);
    ASSERT_FLOAT_EQ(SlowUntilItSteps(scale), low);
    // The next try waits twice as long: not after 2 s, but after 4.
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 60.0f, 200), low);
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 60.0f, 60), 1.0f);
}

TEST(RenderScaleTest, HitchesAndPausesAreNoFrames) {
    RenderScale scale;
    for (int i = 0; i < 200; ++i)
        scale.Frame(i % 2 == 0 ? 1.0f : 0.0f);  // a tab away, a timestamp that stood still
    EXPECT_FLOAT_EQ(scale.Scale(), 1.0f);
    scale.SetMinScale(0.7f);
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 20.0f, 600), 0.7f);
    scale.SetMinScale(0.9f);
    EXPECT_FLOAT_EQ(scale.Scale(), 0.9f) << "a higher floor lifts the scale at once";
    scale.SetScale(0.2f);
    EXPECT_FLOAT_EQ(scale.Scale(), 0.9f) << "a start below the floor starts at the floor";
    scale.SetScale(0.95f);
    EXPECT_FLOAT_EQ(Frames(scale, 1.0f / 60.0f, 130), 1.0f) << "and climbs from a start within it";
}

}  // namespace
}  // namespace tumbler
