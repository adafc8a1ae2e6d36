/*
 * Plays games to their end and checks the path from an obstacle hit to the next game. The first
 * hit only offers a continue and leaves the tower standing; a declined offer, a second hit or a
 * direct GameOver(false) bursts the tower, sends one analytics event, resets points and colours,
 * and later starts a new game. The tests run frame by frame and follow progress through counts of
 * named game events, so the order of taps, retyped towers and waits decides what the ball meets.
 * The last tests change the template before play starts, to reach small pools and short zones.
 */
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "TumblerWorld.h"
#include "platform/PreferenceStore.h"

namespace tumbler::test {
namespace {

constexpr std::int32_t kRegular = 0;
constexpr std::int32_t kObstacles = -1;  // every bit

// One slice cleared, then a tower of obstacles under the ball, which is on its way up.
class TumblerGameOverTest : public TumblerTest {
protected:
    // The order fixes the starting state. A regular tower lets the tap clear exactly one slice,
    // which gives the single point later tests expect; only then do obstacles replace the rest.
    // Waiting for the ball to rise again keeps it from touching them before a test taps.
    void SetUp() override {
        w.StartPlaying();
        w.UntilBouncing();
        w.RetypeTower(kRegular);
        w.UntilRising();
        w.Tap();
        ASSERT_TRUE(w.FramesUntil([&] { return w.Count("ClearTopSlice") == 1; }));
        w.RetypeTower(kObstacles);
        w.UntilRising();
    }

    // Smashes into the obstacle under the ball; returns with the failure's frame just run.
    void Fail() {
        // Comparing with the count from before the tap lets a test fail twice; waiting for a count
        // of 1 would return at once the second time.
        const int failures = w.Count("GameOver(true)");
        w.Tap();
        ASSERT_TRUE(w.FramesUntil([&] { return w.Count("GameOver(true)") > failures; }, 200));
    }

    // The finger on the continue control, then lifted over the play area, as a player does it.
    void TakeTheContinue() {
        // The finger stays down across the call and the 20 frames after it, so the game resumes
        // with a held touch over the play area. It must not count as smashing until it is lifted
        // and pressed again.
        w.Press(kButtonPoint);
        w.Frame();
        w.game->ContinueTheGame();
        w.input().OnPointerMove(kPlayPoint);
        w.Frames(20);
        EXPECT_FALSE(w.smashingMode.Value) << "the finger that took the continue does not smash";
        w.Release();
        w.Frame();
        w.UntilRising();
    }

    // The default of -1 tells a score that was never stored from a stored 0.
    int StoredTopScore() { return w.world.Service<PreferenceStore>().GetInt("TopScore", -1); }
};

TEST_F(TumblerGameOverTest, TheFirstObstacleHitOffersTheContinueAndKeepsTheGame) {
    HelixSlice* top = w.game->GetTopSlice();
    const std::size_t slices = w.game->SlicesList().size();
    Fail();
    const Tumbler& game = *w.game;
    EXPECT_TRUE(game.GameIsOver());
    EXPECT_FALSE(game.GameInProgress());
    EXPECT_TRUE(game.m_reviveMenu->ActiveSelf());
    EXPECT_EQ(game.Points(), 1);
    EXPECT_EQ(StoredTopScore(), 1) << "already a top-score candidate";
    EXPECT_EQ(w.game->GetTopSlice(), top);
    EXPECT_GE(game.SlicesList().size(), slices - 1) << "the tower is left as it is";
    EXPECT_NEAR(w.BallY(), top->Node().Position().y + 5.0f, 1.0f) << "lifted above the point of failure";
    EXPECT_FLOAT_EQ(w.feverCounter.Value, 0.0f);
    EXPECT_EQ(w.rig->ShakeStrength(), Vec3::Zero());

    // The offer has no time limit; the continue control stays usable.
    w.Frames(300);
    // 300 frames is well past the 200 within which other tests see an ended game give way to the
    // next, so a count still at 1 shows that no restart is running behind the offer.
    EXPECT_EQ(w.Count("StartNewGame"), 1);
    EXPECT_TRUE(game.ReviveButton->interactable);
    EXPECT_TRUE(game.m_reviveMenu->ActiveSelf());
    EXPECT_TRUE(w.analytics->events.empty());
}

TEST_F(TumblerGameOverTest, AfterTheContinueTheNextHitEndsTheGameAndANewOneStartsAbout3Point2sLater) {
    HelixSlice* top = w.game->GetTopSlice();
    Fail();
    TakeTheContinue();
    EXPECT_EQ(w.Count("Continue"), 1);
    EXPECT_TRUE(w.game->GameInProgress());
    EXPECT_FALSE(w.game->m_reviveMenu->ActiveSelf());
    EXPECT_FALSE(w.game->ReviveAvailable());
    EXPECT_EQ(w.game->GetTopSlice(), top) << "the ball fell back onto the same slice";
    EXPECT_EQ(w.game->Points(), 1);

    // The tower is still all obstacles, so the same tap fails again. The same GameOver(true) now
    // ends the game, because the continue has been spent.
    Fail();
    EXPECT_FALSE(w.game->m_reviveMenu->ActiveSelf()) << "one continue per game";
    EXPECT_TRUE(w.game->SlicesList().empty());
    EXPECT_FALSE(w.Music().IsPlaying());
    ASSERT_EQ(w.analytics->events.size(), 1u);
    const auto& [name, values] = w.analytics->events.front();
    EXPECT_EQ(name, "GameOver");
    EXPECT_EQ(std::get<std::int32_t>(values.at("Points")), 1);
    // The failure's frame added its time after the event went out.
    EXPECT_NEAR(std::get<float>(values.at("PlayTime")), w.game->GameTimer() - kFrame, 1e-4f);
    EXPECT_NEAR(std::get<float>(values.at("TotalPlayTime")), w.world.Clock().TimeSinceLevelLoad(), 1e-3);
    EXPECT_FALSE(std::get<bool>(values.at("HasUsedRevive")));

    // Negative values mean not seen yet. Time is summed from the failure's frame, and the 5 second
    // limit ends the loop if no new game comes.
    float labelAtZero = -1.0f;
    float newGame = -1.0f;
    float t = 0.0f;
    while (newGame < 0.0f && t < 5.0f) {
        w.Frame();
        t += kFrame;
        // The points drop to 0 about a second before the new game starts, so this reset belongs to
        // the ending and not to StartNewGame.
        if (labelAtZero < 0.0f && w.game->Points() == 0) {
            labelAtZero = t;
            EXPECT_EQ(w.game->m_pointsLabel->Text(), "<size=9>\n<size=74>0");
            EXPECT_FLOAT_EQ(w.ball->Node().LocalScale().x, 0.0f) << "the ball has shrunk away";
        }
        if (w.ThisFrame("StartNewGame"))
            newGame = t;
    }
    EXPECT_NEAR(labelAtZero, 2.2f, 0.1f);
    EXPECT_NEAR(newGame, 3.2f, 0.1f);
    EXPECT_TRUE(w.game->GameInProgress());
    EXPECT_EQ(w.game->SlicesList().size(), 23u) << "every broken slice was back in its pool";
    EXPECT_EQ(w.ball->Node().LocalScale(), Vec3::One());
    EXPECT_TRUE(w.game->ReviveAvailable());
}

TEST_F(TumblerGameOverTest, DecliningTheOfferSubmitsThePointsAgainAndEndsTheGame) {
    Fail();
    // The offer has already stored 1. Putting 0 back means the 1 read below can only come from a
    // second submission, and it is read without a Step, so that submission happens inside
    // GameOver.
    w.world.Service<PreferenceStore>().SetInt("TopScore", 0);
    w.game->GameOver(false);
    EXPECT_FALSE(w.game->m_reviveMenu->ActiveSelf());
    EXPECT_EQ(StoredTopScore(), 1);
    EXPECT_TRUE(w.game->SlicesList().empty());
    ASSERT_TRUE(w.FramesUntil([&] { return w.Count("StartNewGame") == 2; }, 200));
    EXPECT_EQ(w.analytics->events.size(), 1u);
}

// A free slice is hidden: none is left standing (with live colliders) outside the tower.
void ExpectNoFreeSliceShown(const Tumbler& game) {
    // There is one pool per slice theme, and all are searched, not just the current one. Slices in
    // use are skipped, as they may be shown.
    for (const auto& pool : game.SlicesPools()) {
        for (const HelixSlice* slice : pool) {
            if (!slice->Active()) {
                EXPECT_FALSE(slice->Node().ActiveSelf()) << slice->Node().Name();
            }
        }
    }
}

TEST_F(TumblerGameOverTest, EndingDuringPlayEndsAtOnceAndOnlyOnce) {
    w.game->GameOver(false);
    EXPECT_TRUE(w.game->GameIsOver());
    EXPECT_FALSE(w.game->m_reviveMenu->ActiveSelf());
    // Read after the ending has begun; it must hold until the next game stacks its tower.
    const std::int32_t index = w.game->LastSliceIndex();
    w.Frames(10);
    // Whatever else asks while the game is ending changes nothing.
    w.game->GameOver(false);
    // During normal play this call could bring up the continue offer. Here the ending is already
    // under way, so neither it nor the continue may revive the game.
    w.game->GameOver(true);
    w.game->ContinueTheGame();
    EXPECT_TRUE(w.game->GameIsOver());
    EXPECT_FALSE(w.game->m_reviveMenu->ActiveSelf());
    ASSERT_TRUE(w.FramesUntil(
        [&] {
            // Compared only while the first game's count stands, since the new game stacks slices
            // and moves the index.
            if (w.Count("StartNewGame") == 1) {
                EXPECT_EQ(w.game->LastSliceIndex(), index) << "the tower grew while ending";
            }
            return w.Count("StartNewGame") == 2;
        },
        200));
    // Extra frames for a second restart to show itself, had one of the repeated calls queued it.
    w.Frames(50);
    EXPECT_EQ(w.Count("StartNewGame"), 2);
    EXPECT_EQ(w.analytics->events.size(), 1u);
    EXPECT_TRUE(w.game->GameInProgress());
    ExpectNoFreeSliceShown(*w.game);
}

TEST_F(TumblerGameOverTest, ANewGameInTheMiddleOfOneReturnsTheWholeTower) {
    // A copy, because StartNewGame refills the list this is taken from.
    const std::vector<HelixSlice*> old = w.game->SlicesList();
    w.game->StartNewGame();
    EXPECT_EQ(w.game->SlicesList().size(), 23u);
    EXPECT_EQ(w.game->Points(), 0);
    ExpectNoFreeSliceShown(*w.game);
    for (const HelixSlice* slice : old) {
        const auto& list = w.game->SlicesList();
        // The new tower may draw the same slices from the pool again, so only old slices it did
        // not take must be inactive.
        if (std::find(list.begin(), list.end(), slice) == list.end()) {
            EXPECT_FALSE(slice->Active());
        }
    }
}

TEST_F(TumblerGameOverTest, ContinueOutsideAnOfferDoesNothing) {
    // Called in the middle of play, with no offer open: it must not use up the continue that the
    // failure below still has to offer.
    w.game->ContinueTheGame();
    EXPECT_TRUE(w.game->ReviveAvailable());
    Fail();
    EXPECT_TRUE(w.game->m_reviveMenu->ActiveSelf()) << "the one continue is still there";
}

// Ending with every slice of a small pool in the tower: while the burst flies and the next game waits,
// no slice is stacked under it, not even once the broken slices are back in their pool.
TEST_F(TumblerTest, NothingStacksUpUnderTheBurstTowerUntilTheNextGame) {
    // 23 is also the size of a fresh tower, so no slice is free until the broken ones return. That
    // return is the moment when stacking could wrongly resume. It is set on the template before
    // StartPlaying, so the game starts with it.
    w.tmpl->m_slicesPoolSize = 23;
    w.StartPlaying();
    w.UntilBouncing();
    w.game->GameOver(false);
    const auto& pool = w.game->SlicesPools()[static_cast<std::size_t>(w.game->CurrentSliceTheme())];
    const std::int32_t stacked = w.game->LastSliceIndex();
    int frames = 0;
    bool allBack = false;
    while (w.Count("StartNewGame") < 2 && frames < 400) {
        w.Frame();
        ++frames;
        // Leaves before the assertions, because the new game fills the list and moves the index in
        // this very frame.
        if (w.Count("StartNewGame") == 2)
            break;
        ASSERT_TRUE(w.game->SlicesList().empty()) << "frame " << frames << " of the end of the game";
        ASSERT_EQ(w.game->LastSliceIndex(), stacked)
            << "frame " << frames << ": a slice stacked under the burst";
        // Once true it stays true: one frame with the whole pool inactive is enough, as long as it
        // comes before the next game.
        allBack = allBack ||
                  std::none_of(pool.begin(), pool.end(), [](const HelixSlice* s) { return s->Active(); });
    }
    EXPECT_TRUE(allBack) << "the burst slices came back before the next game";
    EXPECT_GT(frames, 150) << "about 3.2 s to the next game";
    EXPECT_EQ(w.Count("StartNewGame"), 2);
    EXPECT_EQ(w.game->SlicesList().size(), 23u) << "the next game stacks its tower";
}

TEST_F(TumblerTest, TheEndOfAGameReturnsTheColoursToTheFirstScheme) {
    // With a zone length of 1 a single cleared slice completes a zone, so one tap is enough to
    // leave the first scheme.
    w.tmpl->m_zoneLength = 1;
    w.StartPlaying();
    w.UntilBouncing();
    w.RetypeTower(kRegular);
    w.UntilRising();
    w.Tap();
    ASSERT_TRUE(w.FramesUntil([&] { return w.Count("Zone") == 1; }));
    w.Frames(3);
    // Asserted first: without proof that the second scheme was showing, finding the first one
    // later would prove nothing.
    ASSERT_EQ(w.game->BackgroundMesh()->ColorsF()[0], w.schemes[1]->BackgroundColors[0].ToFloat());
    const auto& pool = w.game->SlicesPools()[static_cast<std::size_t>(w.game->CurrentSliceTheme())];

    w.game->GameOver(false);
    // Waits for the points to drop, which happens before the next game starts, so the colours
    // checked below were reset by the ending.
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->Points() == 0; }, 200));
    w.Frames(3);
    EXPECT_EQ(w.game->CurrentColorIndex(), 0);
    EXPECT_EQ(w.game->CurrentDifficultyPoints(), 0);
    EXPECT_EQ(w.game->BackgroundMesh()->ColorsF()[0], w.schemes[0]->BackgroundColors[0].ToFloat());
    // Compares addresses, not colours: each slice's first bit must point at the first scheme's own
    // list. The whole pool is checked, so slices waiting for reuse are covered too.
    for (const HelixSlice* slice : pool)
        EXPECT_EQ(slice->Bits().front()->NormalColorsSrc, &w.schemes[0]->RegularColors);
}

TEST_F(TumblerTest, LaterZonesRepeatTheSchemesAndKeepRaisingTheParticles) {
    w.tmpl->m_zoneLength = 1;
    w.StartPlaying();
    w.UntilBouncing();
    w.Press();
    ASSERT_TRUE(w.FramesUntil([&] {
        // Retyped on every frame because the held finger keeps smashing, and slices that join the
        // tower on the way down could bring obstacles.
        w.RetypeTower(kRegular);
        return w.Count("Zone") == 5;
    }));
    w.Release();
    w.Frames(3);
    // The index goes on counting past the last scheme while the colours wrap round: zone 5 shows
    // scheme 2, as 5 mod 3 is 2.
    EXPECT_EQ(w.game->CurrentColorIndex(), 5);
    EXPECT_EQ(w.game->BackgroundMesh()->ColorsF()[0], w.schemes[2]->BackgroundColors[0].ToFloat());
    EXPECT_FLOAT_EQ(w.ball->FeverParticles()->rateOverDistanceMultiplier, 15.0f);
    const auto& background = w.game->m_backgroundParticles;
    ASSERT_EQ(background.size(), 3u);
    EXPECT_FLOAT_EQ(background[0]->rateOverTimeMultiplier, 10.0f);
    EXPECT_FLOAT_EQ(background[0]->simulationSpeed, 3.0f);
    // Half of three systems rounds down to one, so only element 0 is raised and elements 1 and 2
    // keep a multiplier and speed of 1.
    for (std::size_t i = 1; i < background.size(); ++i) {
        EXPECT_FLOAT_EQ(background[i]->rateOverTimeMultiplier, 1.0f) << "the second half is left alone";
        EXPECT_FLOAT_EQ(background[i]->simulationSpeed, 1.0f);
    }
}

}  // namespace
}  // namespace tumbler::test
