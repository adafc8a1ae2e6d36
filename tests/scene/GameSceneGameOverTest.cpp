// An obstacle under a smash on the real scene: the continue offer, the continue, the second failure
// and the end-of-game sequence that starts the next game by itself.

#include "game/EasyUI.h"
#include "platform/MeshDisplay.h"
#include "platform/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "scene/FatalHighlight.h"
#include "scene/ScoreCard.h"
#include "support/GameSceneWorld.h"
#include "tower/LookSettings.h"

namespace tumbler::test {
namespace {

class GameSceneGameOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Ready());
        w.Frame();
        ScoreTwoOverObstacles();
    }
    // Two slices scored, then everything below is an obstacle.
    void ScoreTwoOverObstacles() {
        w.RetypeTower(0);
        ASSERT_TRUE(w.UntilRising());
        w.Press();
        ASSERT_TRUE(w.FramesUntil([&] { return w.game->Points() == 2; }, 120));
        w.Release();
        w.Frame();
        ASSERT_EQ(w.game->Points(), 2) << "let go before a third";
        w.RetypeTower(kAllObstacles);
        ASSERT_TRUE(w.UntilRising());
    }
    // A tap that smashes into the obstacle under the ball; true once the game is over.
    bool Fail() {
        w.Press();
        w.Release();
        return w.FramesUntil([&] { return w.game->GameIsOver(); }, 120);
    }
    // A real touch on the continue control, as a finger gives it: down and up on it.
    void TouchContinue() {
        const std::optional<Vec2> at = w.ScreenPointOf("ReviveButton");
        ASSERT_TRUE(at);
        w.Press(*at);
        w.Frame();
        w.Release(*at);
        w.Frame();
    }
    GameSceneWorld w;
};

TEST_F(GameSceneGameOver, AnObstacleUnderASmashOffersTheContinueWithThePointsKept) {
    const std::size_t slices = w.game->SlicesList().size();
    const float topY = w.TopY();
    ASSERT_TRUE(Fail());
    EXPECT_EQ(w.Count("GameOver(true)"), 1);
    EXPECT_FALSE(w.game->GameInProgress());
    EXPECT_TRUE(w.game->m_reviveMenu->ActiveInHierarchy());
    EXPECT_EQ(w.game->Points(), 2);
    EXPECT_EQ(w.PointsText(), PointsLabel(2));
    EXPECT_EQ(w.game->SlicesList().size(), slices) << "the tower is left as it is";
    EXPECT_NEAR(w.BallY(), topY + 5.0f, 0.5f) << "lifted over the point of failure";
    EXPECT_EQ(w.world.Service<PreferenceStore>().GetInt("TopScore", 0), 2) << "already a top score";
    EXPECT_TRUE(w.analytics->events.empty()) << "the game has not ended";
    w.Seconds(2.0f);
    EXPECT_EQ(w.Count("StartNewGame"), 1) << "the offer waits";
    EXPECT_TRUE(w.game->ReviveButton->interactable);
}

TEST_F(GameSceneGameOver, AfterTheContinueASecondFailureEndsTheGameAndANewOneStartsAbout3_2sLater) {
    ASSERT_TRUE(Fail());
    TouchContinue();
    EXPECT_EQ(w.Count("Continue"), 1);
    EXPECT_TRUE(w.game->GameInProgress());
    EXPECT_FALSE(w.game->m_reviveMenu->ActiveInHierarchy());
    EXPECT_FALSE(w.Smashing()) << "the finger that pressed the control smashes nothing";
    ASSERT_TRUE(w.UntilRising()) << "back on the same obstacle slice, bouncing";
    EXPECT_EQ(w.game->Points(), 2);

    ASSERT_TRUE(Fail());
    EXPECT_EQ(w.Count("GameOver(true)"), 2);
    EXPECT_FALSE(w.game->m_reviveMenu->ActiveInHierarchy()) << "one continue per game";
    EXPECT_TRUE(w.game->SlicesList().empty()) << "the tower breaks apart";
    ASSERT_EQ(w.analytics->events.size(), 1u);
    EXPECT_EQ(w.analytics->events[0].first, "GameOver");
    const double failedAt = w.world.Clock().RealtimeSinceStartup();

    double zeroAt = -1.0, newGameAt = -1.0;
    ASSERT_TRUE(w.FramesUntil(
        [&] {
            const double t = w.world.Clock().RealtimeSinceStartup() - failedAt;
            if (zeroAt < 0.0 && w.PointsText() == PointsLabel(0))
                zeroAt = t;
            if (w.ThisFrame("StartNewGame"))
                newGameAt = t;
            return newGameAt >= 0.0;
        },
        300));
    EXPECT_NEAR(zeroAt, 2.2, 0.1) << "the label shows 0 from the colours' return on";
    EXPECT_NEAR(newGameAt, 3.2, 0.1);
    EXPECT_EQ(w.Count("StartNewGame"), 2);
    EXPECT_TRUE(w.game->GameInProgress());
    EXPECT_EQ(w.game->Points(), 0);
    EXPECT_EQ(w.game->SlicesList().size(), 23u);
    EXPECT_TRUE(w.game->ReviveAvailable());
    EXPECT_EQ(w.world.Service<PreferenceStore>().GetInt("TopScore", 0), 2);
}

// Once the tower has burst, a score card: the points and the best, or a mark when the game beat it;
// gone again when the next game starts. The first game beats an empty best; the second does not.
TEST_F(GameSceneGameOver, TheEndOfAGameShowsAScoreCardUntilTheNextGame) {
    const TextLabel& card = *w.game->m_gameOverLabel;
    for (const char* expected : {"NEW BEST!", "BEST 2"}) {
        ASSERT_TRUE(Fail());
        if (w.game->ReviveAvailable()) {
            EXPECT_EQ(card.color.a, 0.0f) << "no card while the continue is offered";
            w.game->GameOver(false);  // declined
        }
        w.Seconds(1.6f);  // the burst and the ball's end take 1.2 s, the card's fade 0.3 s
        EXPECT_EQ(card.color.a, 1.0f) << expected;
        EXPECT_NE(card.Text().find("\n<size=120>2\n"), std::string::npos) << card.Text();
        EXPECT_NE(card.Text().find(expected), std::string::npos) << card.Text();
        ASSERT_TRUE(w.FramesUntil([&] { return w.ThisFrame("StartNewGame"); }, 300));
        w.Seconds(0.5f);
        EXPECT_EQ(card.color.a, 0.0f) << "the new game fades it out";
        if (std::string(expected) == "BEST 2")
            break;
        ScoreTwoOverObstacles();  // the same two points again in the next game
    }
}

// The card says the points once: the points at the top and the best in the corner give way to it,
// and under it a line counts down to the next game; all comes back with the next game.
TEST_F(GameSceneGameOver, TheScoreCardStandsAloneAndCountsDownToTheNextGame) {
    const TextLabel& points = *w.game->m_pointsLabel;
    const TextLabel& best = *w.scene.gameUi->FindDescendant("TopScoreLabel")->GetComponent<TextLabel>();
    const TextLabel& next = *w.scene.gameUi->FindDescendant("NextGameLabel")->GetComponent<TextLabel>();
    const float pointsAlpha = points.color.a, bestAlpha = best.color.a;
    ASSERT_GT(pointsAlpha, 0.0f);
    ASSERT_TRUE(Fail());
    w.game->GameOver(false);
    w.Seconds(1.6f);
    EXPECT_EQ(points.color.a, 0.0f);
    EXPECT_EQ(best.color.a, 0.0f);
    EXPECT_EQ(next.color.a, 1.0f);
    EXPECT_EQ(next.DisplayText(), "NEXT GAME IN 2");
    w.Seconds(1.0f);
    EXPECT_EQ(next.DisplayText(), "NEXT GAME IN 1");
    ASSERT_TRUE(w.FramesUntil([&] { return w.ThisFrame("StartNewGame"); }, 120));
    w.Seconds(0.5f);
    EXPECT_EQ(next.color.a, 0.0f);
    EXPECT_FLOAT_EQ(points.color.a, pointsAlpha);
    EXPECT_FLOAT_EQ(best.color.a, bestAlpha);
}

// The fatal hit shows the bit that was hit, over the continue panel's dim, while the panel comes in:
// a rim that pulses, or holds steady with reduced motion; gone after its time, or at the continue.
class FatalHit : public GameSceneGameOver, public ::testing::WithParamInterface<bool> {
protected:
    // The rim's lowest and highest alpha over the next frames.
    std::pair<float, float> RimRange(SceneNode& rim, int frames) {
        float low = 1.0f, high = 0.0f;
        for (int f = 0; f < frames; ++f) {
            const float a = rim.GetComponent<MeshDisplay>()->material->color.a;
            low = std::min(low, a);
            high = std::max(high, a);
            w.Frame();
        }
        return {low, high};
    }
};

TEST_P(FatalHit, TheBitThatWasHitShowsThroughTheContinuePanel) {
    const bool reduced = GetParam();
    look::Set(w.world, look::kReducedMotion, reduced);
    const FatalHighlight& highlight = *w.game->Node().GetComponent<FatalHighlight>();
    EXPECT_EQ(highlight.Bit(), nullptr);
    ASSERT_TRUE(Fail());
    ASSERT_TRUE(w.game->ReviveAvailable() && w.game->GameIsOver());
    w.Frame();
    ASSERT_NE(highlight.Bit(), nullptr);
    EXPECT_NE(highlight.Bit()->Name().find("Obstacle"), std::string::npos);
    SceneNode* rim = w.game->Node().FindChild("FatalRim");
    SceneNode* core = w.game->Node().FindChild("FatalBit");
    ASSERT_NE(rim, nullptr);
    ASSERT_NE(core, nullptr);
    for (SceneNode* n : {rim, core}) {
        EXPECT_EQ(n->Layer(), w.world.LayerFromName("Overlay")) << n->Name();
        EXPECT_TRUE(n->ActiveInHierarchy()) << n->Name();
    }
    EXPECT_LT(Distance(core->Position(), highlight.Bit()->Position()), 1e-4f);
    EXPECT_EQ(core->GetComponent<MeshDisplay>()->mesh->VertexCount(),
              highlight.Bit()->GetComponent<MeshDisplay>()->mesh->VertexCount());
    // Two thirds of a second: more than one pulse.
    const auto [low, high] = RimRange(*rim, static_cast<int>(0.67f / w.FrameDelta()));
    EXPECT_GT(low, 0.3f);
    if (reduced) {
        EXPECT_FLOAT_EQ(low, high) << "steady, no flashing";
        TouchContinue();
        EXPECT_FALSE(w.game->GameIsOver());
        EXPECT_EQ(highlight.Bit(), nullptr) << "the continue ends it at once";
        EXPECT_FALSE(rim->ActiveInHierarchy());
    } else {
        EXPECT_GT(high - low, 0.4f) << "a pulse";
        w.Seconds(FatalHighlight::kSeconds);
        EXPECT_EQ(highlight.Bit(), nullptr);
        EXPECT_FALSE(rim->ActiveInHierarchy());
        EXPECT_FALSE(core->ActiveInHierarchy());
        EXPECT_TRUE(w.game->m_reviveMenu->ActiveInHierarchy()) << "the panel stays as long as it did";
    }
}

INSTANTIATE_TEST_SUITE_P(Motion, FatalHit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& motion) {
                             return std::string(motion.param ? "ReducedMotion" : "FullMotion");
                         });

// A restart from the pause menu while the card is still fading in: the new game's fade out is the
// one asked last, so the card goes, however the two fades' ends fall.
TEST_F(GameSceneGameOver, ARestartWhileTheScoreCardFadesInLeavesNoCard) {
    const TextLabel& card = *w.game->m_gameOverLabel;
    ASSERT_TRUE(Fail());
    w.game->GameOver(false);
    ASSERT_TRUE(w.FramesUntil([&] { return card.color.a > 0.0f; }, 120));
    EasyUI::ButtonPressed("ButtonPauseRestart");
    w.Seconds(1.0f);
    EXPECT_EQ(card.color.a, 0.0f);
}

}  // namespace
}  // namespace tumbler::test
