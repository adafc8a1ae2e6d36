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

}  // namespace
}  // namespace tumbler::test
