// Touches on the real scene: a tap smashes one slice, a hold smashes until it is let go, and a touch
// that lands on a control is the control's alone.

#include <algorithm>

#include "support/GameSceneWorld.h"

namespace tumbler::test {
namespace {

class GameSceneSmash : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Ready());
        w.Frame();
        w.RetypeTower(0);
        ASSERT_TRUE(w.UntilRising());
    }
    GameSceneWorld w;
};

// Released in the same frame it went down: the smash is latched until the slice is cleared. The
// first slice of a game pops at sqrt(1) x 0.4 + 1.2, the ball having counted it already.
TEST_F(GameSceneSmash, ATapReleasedAtOnceClearsExactlyOneSliceWithAPopAtPitch1_6) {
    const HelixSlice* first = w.game->GetTopSlice();
    w.Press();
    w.Release();
    w.Frame();
    EXPECT_TRUE(w.Smashing());
    EXPECT_FALSE(w.game->m_tapToPlay->ActiveSelf()) << "the first touch hides the prompt";
    ASSERT_TRUE(w.FramesUntil([&] { return w.Count("ClearTopSlice") == 1; }, 120));
    EXPECT_EQ(w.game->Points(), 1);
    EXPECT_EQ(w.PointsText(), PointsLabel(1));
    AudioSource* pop = w.PlayingSfx("pop");
    ASSERT_NE(pop, nullptr);
    EXPECT_FLOAT_EQ(pop->Pitch(), 1.6f);
    const auto& list = w.game->SlicesList();
    EXPECT_EQ(std::find(list.begin(), list.end(), first), list.end());
    w.Frame();
    EXPECT_EQ(first->Node().Parent(), nullptr) << "flying apart, no longer turning with the tower";

    // It bounces on the next slice and stays there.
    const int bounces = w.Count("Bounce");
    w.Seconds(3.0f);
    EXPECT_EQ(w.Count("ClearTopSlice"), 1);
    EXPECT_EQ(w.game->Points(), 1);
    EXPECT_GE(w.Count("Bounce"), bounces + 3);
    EXPECT_FALSE(w.Smashing());
}

TEST_F(GameSceneSmash, HoldingClearsSliceAfterSliceAndLettingGoStopsAtOnce) {
    w.Press();
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->Points() >= 4; }, 120));
    EXPECT_TRUE(w.Smashing());
    EXPECT_FLOAT_EQ(w.ball->CurrentSpeed(), 20.0f) << "smashing speed at pitch 1";
    w.Release();
    w.Frame();
    // The release frame's physics ran before its update let go, so it may still have cleared one.
    EXPECT_FALSE(w.Smashing());
    const int points = w.game->Points();
    const HelixSlice* top = w.game->GetTopSlice();
    ASSERT_TRUE(w.FramesUntil([&] { return w.ThisFrame("Bounce") || w.ThisFrame("ClearTopSlice"); }, 60));
    EXPECT_TRUE(w.ThisFrame("Bounce"));
    EXPECT_FALSE(w.ThisFrame("ClearTopSlice"));
    EXPECT_NEAR(w.BallY(), top->Node().Position().y, 0.01f) << "on the next slice";
    w.Seconds(2.0f);
    EXPECT_EQ(w.game->Points(), points);
    EXPECT_EQ(w.game->GetTopSlice(), top);
    EXPECT_FALSE(w.game->m_feverActive->Value) << "too short a streak for the fever";
}

// The pause button stays on screen during play. A press on it is no game touch; its release there is
// the button's click.
TEST_F(GameSceneSmash, ATouchOnAControlStartsNoSmash) {
    const std::optional<Vec2> pause = w.ScreenPointOf("ButtonPause");
    ASSERT_TRUE(pause);
    ASSERT_TRUE(w.scene.uiRoot->FindDescendant("ButtonPause")->ActiveInHierarchy());
    w.Press(*pause);
    for (int i = 0; i < 20; ++i) {
        w.Frame();
        ASSERT_FALSE(w.Smashing()) << "frame " << i;
    }
    EXPECT_TRUE(w.game->m_tapToPlay->ActiveSelf()) << "not a game touch, so the prompt stays";
    EXPECT_EQ(w.Count("ClearTopSlice"), 0);
    w.Release(*pause);
    w.Frame();
    EXPECT_EQ(w.world.Clock().TimeScale(), 0.0f) << "the click paused the game";
    EXPECT_TRUE(w.scene.uiRoot->FindDescendant("MenuPause")->ActiveSelf());
    EXPECT_FALSE(w.Smashing());
    EXPECT_EQ(w.game->Points(), 0);
}

}  // namespace
}  // namespace tumbler::test
