/*
 * Checks that a new world takes a step and counts one frame.
 */
#include <gtest/gtest.h>

#include "platform/World.h"

TEST(Smoke, WorldSteps) {
    tumbler::World w;
    w.Step(0.1f);
    EXPECT_EQ(w.Clock().FrameCount(), 1);
}
