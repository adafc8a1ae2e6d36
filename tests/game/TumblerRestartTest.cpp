#include <gtest/gtest.h>

#include "TumblerWorld.h"
#include "game/EasyUI.h"

namespace tumbler::test {
namespace {

// The restart controls start a real new game; the base game's reset alone would leave the ball and the
// tower standing still for ever.
TEST_F(TumblerTest, RestartFromThePauseMenuStartsANewGame) {
    w.StartPlaying();
    w.UntilBouncing();
    w.Frames(10);
    const int starts = w.Count("StartNewGame");
    EasyUI::ButtonPressed("ButtonPauseRestart");
    w.Frame();
    EXPECT_EQ(w.Count("StartNewGame"), starts + 1);
    EXPECT_TRUE(w.game->GameInProgress());
    EXPECT_FALSE(w.game->GameIsOver());
    EXPECT_EQ(w.game->Points(), 0);
    EXPECT_EQ(w.game->SlicesList().size(), 23u);
    // And the new game plays: the ball comes down and bounces.
    w.UntilBouncing();
}

TEST_F(TumblerTest, RestartDuringTheEndOfAGameStartsExactlyOneNewGame) {
    w.StartPlaying();
    w.UntilBouncing();
    w.game->GameOver(false);  // ends at once: the end-of-game sequence is under way
    w.Frames(5);
    const int starts = w.Count("StartNewGame");
    EasyUI::ButtonPressed("ButtonSummaryRestart");
    w.Frames(300);  // well past the end of the sequence that was cut short
    EXPECT_EQ(w.Count("StartNewGame"), starts + 1);
    EXPECT_TRUE(w.game->GameInProgress());
}

}  // namespace
}  // namespace tumbler::test
