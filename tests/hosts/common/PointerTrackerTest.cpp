/*
 * Mouse, space bar and finger events go into a PointerTracker, and the tests read the single
 * pointer it makes of them from the world's InputState. The pointer goes down with the first thing
 * held and up with the last one let go. Went-down and went-up are news of one frame, so a test
 * calls BeginFrame before it checks that a later event raises no second one.
 */
#include <gtest/gtest.h>

#include "hosts/common/PointerTracker.h"
#include "platform/InputState.h"
#include "platform/World.h"

namespace tumbler {
namespace {

// Member order matters: input_ refers to a service inside world_, and tracker_ is built from
// input_.
class PointerTrackerTest : public ::testing::Test {
protected:
    World world_{1};
    InputState& input_ = world_.Service<InputState>();
    PointerTracker tracker_{input_};
};

TEST_F(PointerTrackerTest, TheMouseButtonPressesAndReleasesThePointer) {
    tracker_.MouseDown({10.0f, 20.0f});
    EXPECT_TRUE(input_.PointerWentDown());
    EXPECT_TRUE(input_.PointerIsDown());
    EXPECT_EQ(input_.PointerPosition(), (Vec2{10.0f, 20.0f}));
    input_.BeginFrame();
    tracker_.MouseUp({12.0f, 22.0f});
    EXPECT_TRUE(input_.PointerWentUp());
    EXPECT_FALSE(input_.PointerIsDown());
}

TEST_F(PointerTrackerTest, SpaceWhileTheMouseIsHeldIsStillOnePress) {
    tracker_.MouseDown({5.0f, 5.0f});
    input_.BeginFrame();
    tracker_.SpaceDown();
    EXPECT_FALSE(input_.PointerWentDown());
    // Two holds, one let go: space still holds the pointer, so no release is reported until
    // SpaceUp.
    tracker_.MouseUp({5.0f, 5.0f});
    EXPECT_FALSE(input_.PointerWentUp());
    EXPECT_TRUE(input_.PointerIsDown());
    tracker_.SpaceUp();
    EXPECT_TRUE(input_.PointerWentUp());
    EXPECT_FALSE(tracker_.Held());
}

TEST_F(PointerTrackerTest, SpacePressesWhereThePointerLastWas) {
    tracker_.MouseMove({40.0f, 60.0f});
    tracker_.SpaceDown();
    EXPECT_TRUE(input_.PointerWentDown());
    EXPECT_EQ(input_.PointerPosition(), (Vec2{40.0f, 60.0f}));
}

// The pointer is where the latest press happened: the space bar held, a click and then a finger
// elsewhere move it there, each within the one press.
TEST_F(PointerTrackerTest, ASecondPressWhileTheFirstIsHeldMovesThePointerThere) {
    tracker_.MouseMove({40.0f, 60.0f});
    tracker_.SpaceDown();
    input_.BeginFrame();
    tracker_.MouseDown({200.0f, 300.0f});
    EXPECT_FALSE(input_.PointerWentDown());
    EXPECT_EQ(input_.PointerPosition(), (Vec2{200.0f, 300.0f}));
    // A finger takes the pointer over from the mouse and the space bar, though a second finger
    // does not take it from a first.
    tracker_.FingerDown(3, {500.0f, 700.0f});
    EXPECT_FALSE(input_.PointerWentDown());
    EXPECT_EQ(input_.PointerPosition(), (Vec2{500.0f, 700.0f}));
    EXPECT_EQ(tracker_.Position(), (Vec2{500.0f, 700.0f}));
    EXPECT_TRUE(input_.PointerIsDown());
}

TEST_F(PointerTrackerTest, OnlyTheFirstFingerIsThePointer) {
    tracker_.FingerDown(7, {100.0f, 100.0f});
    tracker_.FingerDown(8, {300.0f, 300.0f});
    EXPECT_EQ(input_.PointerPosition(), (Vec2{100.0f, 100.0f}));
    tracker_.FingerMove(8, {310.0f, 310.0f});
    EXPECT_EQ(input_.PointerPosition(), (Vec2{100.0f, 100.0f}));
    tracker_.FingerUp(8, {310.0f, 310.0f});
    EXPECT_TRUE(input_.PointerIsDown());
    // Finger 8 has come and gone without a trace; finger 7 still steers by its id.
    tracker_.FingerMove(7, {120.0f, 90.0f});
    EXPECT_EQ(input_.PointerPosition(), (Vec2{120.0f, 90.0f}));
    tracker_.FingerUp(7, {120.0f, 90.0f});
    EXPECT_FALSE(input_.PointerIsDown());
}

TEST_F(PointerTrackerTest, LosingFocusLetsGoOfEverything) {
    tracker_.MouseDown({1.0f, 1.0f});
    tracker_.SpaceDown();
    input_.BeginFrame();
    tracker_.ReleaseAll();
    EXPECT_TRUE(input_.PointerWentUp());
    EXPECT_FALSE(tracker_.Held());
    tracker_.MouseUp({1.0f, 1.0f});  // the late release of a button let go already
    EXPECT_FALSE(input_.PointerIsDown());
}

}  // namespace
}  // namespace tumbler
