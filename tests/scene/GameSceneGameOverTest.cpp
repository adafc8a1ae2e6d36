// An obstacle under a smash on the real scene: the continue offer, the continue, the second failure
// and the end-of-game sequence that starts the next game by itself.

#include "game/EasyUI.h"
#include "platform/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "support/GameSceneWorld.h"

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
