// A frame of play must not allocate: the tower turns and grows from its pools, the input becomes the
// smashing flag, the top slice glows, cleared slices score. Allocations are counted by the test
// support's operator new.

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "TumblerWorld.h"

namespace tumbler::test {
namespace {

// Warmed up: a few seconds of bouncing and a cleared slice, so that the engine's and the shell's
// buffers have grown to a frame's worth once.
class TumblerNoAllocationTest : public TumblerTest {
protected:
    void SetUp() override {
        // Room for a held fever's pace: a used-up pool grows, the one allocation play allows, and
        // these frames are to show that nothing else allocates.
        w.tmpl->m_slicesPoolSize = 120;
        w.StartPlaying();
        w.UntilBouncing();
        w.RetypeTower(0);
        w.UntilRising();
        w.Tap();
        ASSERT_TRUE(w.FramesUntil([&] { return w.Count("ClearTopSlice") == 1; }));
        w.Frames(100);
        w.RetypeTower(0);
        w.UntilRising();
    }
};

TEST_F(TumblerNoAllocationTest, FramesOfBouncingPlay) {
    const float top = w.game->GetTopSlice()->Node().Position().y;
    EXPECT_EQ(AllocationsIn([&] { w.Frames(100); }), 0);
    EXPECT_NEAR(w.BallY(), top, 8.0f) << "still bouncing on the same slice";
}

TEST_F(TumblerNoAllocationTest, TheInputAndClearingASlice) {
    w.Press();
    // The touch, the smashing flag and the tower's per-frame work.
    EXPECT_EQ(AllocationsIn([&] { w.Frame(); }), 0);
    const int before = w.Count("ClearTopSlice");
    // The clear itself, as the ball makes it: the score, the label, the pop and the pass animation's
    // start. The animation's own first step belongs to the slice.
    EXPECT_EQ(AllocationsIn([&] { w.game->ClearTopSlice(true); }), 0);
    EXPECT_EQ(w.game->Points(), before + 1);
    w.Release();
    w.Frame();
}

// Smashing down a regular tower into the fever and out of it: the combo look, the music's ramps,
// the camera's fades and the fever's end start routines whose frames the routine pool holds from the
// start; then bouncing and tapping through fresh slices from the pools.
TEST_F(TumblerNoAllocationTest, IntoTheFeverOutOfItAndBouncingOnFreshSlices) {
    // The test's own record of the events has room for them first.
    for (const char* e : {"FeverOn", "FeverOff", "Bounce", "ClearTopSlice", "Zone"})
        w.totals[e];
    w.lastFrame.reserve(16);
    w.RetypeTower(0);
    const long intoFever = AllocationsIn([&] {
        w.Press();
        ASSERT_TRUE(w.FramesUntil(
            [&] {
                w.RetypeTower(0);
                return w.Count("FeverOn") == 1;
            },
            3000));
        w.Frames(10);
    });
    EXPECT_EQ(intoFever, 0);
    const long outOfFever = AllocationsIn([&] {
        ASSERT_TRUE(w.FramesUntil(
            [&] {
                w.RetypeTower(0);
                return w.Count("FeverOff") == 1;
            },
            3000));
        w.Release();
        w.Frames(10);
    });
    EXPECT_EQ(outOfFever, 0);
    ASSERT_FALSE(w.game->GameIsOver());
    const int bounces = w.Count("Bounce");
    const long bouncing = AllocationsIn([&] {
        for (int i = 0; i < 3; ++i) {
            w.RetypeTower(0);
            w.UntilRising();
            w.Tap();
            ASSERT_TRUE(w.FramesUntil([&] { return w.ThisFrame("ClearTopSlice"); }));
        }
        w.UntilRising();
    });
    EXPECT_EQ(bouncing, 0);
    EXPECT_GE(w.Count("Bounce"), bounces + 4);
}

}  // namespace
}  // namespace tumbler::test
