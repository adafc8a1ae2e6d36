/*
 * These tests play the host's part towards InputState: they open a frame with BeginFrame, report
 * pointer and key events, and then read back what a component would see in that frame. Went-down
 * and went-up are edges that last until the next BeginFrame, while the held state and the
 * pointer's position carry over from frame to frame. The order matters, since events reported
 * before BeginFrame lose their edges when it runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/InputState.h"
#include "platform/World.h"

namespace tumbler {
namespace {

// The three pointer answers as one value, so that a single comparison checks all of them and an
// unexpected extra edge cannot slip by.
struct PointerFlags {
    bool wentDown, isDown, wentUp;
    bool operator==(const PointerFlags&) const = default;
};

class InputStateTest : public ::testing::Test {
protected:
    PointerFlags Flags() const {
        return {input.PointerWentDown(), input.PointerIsDown(), input.PointerWentUp()};
    }

    World world;
    // Refers to the world's own instance, so world has to be declared, and thereby constructed,
    // before it.
    InputState& input = world.Service<InputState>();
};

TEST_F(InputStateTest, APressHoldAndReleaseSetEachEdgeForOneFrame) {
    EXPECT_EQ(Flags(), (PointerFlags{false, false, false}));

    input.BeginFrame();
    input.OnPointerDown({100, 200});
    EXPECT_EQ(Flags(), (PointerFlags{true, true, false}));
    EXPECT_EQ(input.PointerPosition(), Vec2(100, 200));

    input.BeginFrame();
    input.OnPointerMove({150, 250});
    EXPECT_EQ(Flags(), (PointerFlags{false, true, false}));
    EXPECT_EQ(input.PointerPosition(), Vec2(150, 250));

    input.BeginFrame();
    input.OnPointerUp({160, 260});
    EXPECT_EQ(Flags(), (PointerFlags{false, false, true}));
    EXPECT_EQ(input.PointerPosition(), Vec2(160, 260));

    // A frame with no events at all: BeginFrame alone has to end the release edge.
    input.BeginFrame();
    EXPECT_EQ(Flags(), (PointerFlags{false, false, false}));
    EXPECT_EQ(input.PointerPosition(), Vec2(160, 260));  // the pointer stays where it was
}

TEST_F(InputStateTest, ATapWithinOneFrameGivesBothEdges) {
    input.BeginFrame();
    input.OnPointerDown({10, 10});
    input.OnPointerUp({10, 10});
    // The press is over by the time anyone asks, so isDown is false, but its edge must survive or
    // a quick tap would go unnoticed.
    EXPECT_EQ(Flags(), (PointerFlags{true, false, true}));

    // Released and pressed again within one frame: held at its end.
    input.BeginFrame();
    // This press belongs to an earlier frame, so the next one starts with the pointer held and its
    // first event is a release.
    input.OnPointerDown({10, 10});
    input.BeginFrame();
    input.OnPointerUp({10, 10});
    input.OnPointerDown({20, 20});
    EXPECT_EQ(Flags(), (PointerFlags{true, true, true}));
}

TEST_F(InputStateTest, RepeatedReportsDoNotMakeExtraEdges) {
    input.BeginFrame();
    input.OnPointerUp({5, 5});  // not held: only moves
    EXPECT_EQ(Flags(), (PointerFlags{false, false, false}));
    EXPECT_EQ(input.PointerPosition(), Vec2(5, 5));

    // Still the same frame as the ignored release, which must not keep a real press from
    // registering.
    input.OnPointerDown({10, 10});
    input.BeginFrame();
    input.OnPointerDown({30, 30});  // already held: only moves
    EXPECT_EQ(Flags(), (PointerFlags{false, true, false}));
    EXPECT_EQ(input.PointerPosition(), Vec2(30, 30));
}

TEST_F(InputStateTest, KeysWentDownForOneFrameByName) {
    input.BeginFrame();
    input.OnKeyDown("P");
    input.OnKeyDown("Space");
    input.OnKeyDown("p");  // the same key again
    input.OnKeyDown("");
    // Names match whatever their case but only as a whole: "SPACE" finds "Space", while "Spac"
    // does not.
    EXPECT_TRUE(input.KeyWentDown("P"));
    EXPECT_TRUE(input.KeyWentDown("p"));
    EXPECT_TRUE(input.KeyWentDown("SPACE"));
    EXPECT_FALSE(input.KeyWentDown("Escape"));
    EXPECT_FALSE(input.KeyWentDown("Spac"));
    // The list is in order of pressing and keeps the first spelling. The second "p" and the empty
    // name add no entry.
    EXPECT_EQ(input.KeysWentDown(), (std::vector<std::string>{"P", "Space"}));

    input.BeginFrame();
    EXPECT_FALSE(input.KeyWentDown("P"));
    EXPECT_TRUE(input.KeysWentDown().empty());
}

TEST_F(InputStateTest, TheWorldKeepsOneInputStateForItsComponents) {
    input.BeginFrame();
    input.OnPointerDown({1, 2});
    world.Step(1.0f / 60.0f);  // stepping the world does not clear what the host wrote
    EXPECT_TRUE(world.Service<InputState>().PointerWentDown());
    EXPECT_EQ(&world.Service<InputState>(), &input);
}

}  // namespace
}  // namespace tumbler
