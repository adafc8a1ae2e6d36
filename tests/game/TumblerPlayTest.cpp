/*
 * Plays games in a small world, one 0.02 s frame at a time, and checks the input, the score, the
 * zones, the turning tower and the fever look. A test writes input or shared cells between frames,
 * steps the world, then reads the game's state, the recorded events, the colours and the audio
 * sources. Tests about the start of a game begin from a bare world; those on a game in play get a
 * ball already bouncing on obstacle-free slices. Edits to the template must come before the start,
 * because the running game is a clone made there.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "TumblerWorld.h"

namespace tumbler::test {
namespace {

constexpr std::int32_t kRegular = 0;

std::string PointsText(int points) {
    return "<size=9>\n<size=74>" + std::to_string(points);
}

// A game that is bouncing on an all-regular tower, ready for input.
class TumblerPlayTest : public TumblerTest {
protected:
    // The tower is retyped after the first wait, since the frames run there add slices with their
    // own layout. The last wait ends just as the speed turns negative, so a tap made by a test
    // comes at the start of a bounce.
    void SetUp() override {
        w.StartPlaying();
        w.UntilBouncing();
        w.RetypeTower(kRegular);
        w.UntilRising();
    }
};

TEST_F(TumblerTest, ANewGameResetsTheDisplayAndTheStoredGameCounters) {
    w.Start();
    // Both values are stored after the start and before the first frame, which begins the game.
    // The stale 7 must be gone after that frame while the 42 is kept, and the fallback of -1 below
    // makes a missing counter fail instead of passing as 0.
    EasySaveData::SetIntValue("gameSlices", 7);
    EasySaveData::SetIntValue("highscore", 42);
    w.Frame();
    const Tumbler& game = *w.game;
    EXPECT_EQ(w.Count("StartNewGame"), 1);
    EXPECT_TRUE(game.GameInProgress());
    EXPECT_FALSE(game.GameIsOver());
    EXPECT_FALSE(game.LevelReady());
    EXPECT_EQ(game.Points(), 0);
    EXPECT_EQ(game.Highscore(), 42);
    EXPECT_EQ(game.m_pointsLabel->Text(), PointsText(0));
    EXPECT_EQ(EasySaveData::GetIntValue("gameSlices", -1), 0);
    EXPECT_EQ(EasySaveData::GetIntValue("gameFirstComboLength", -1), 0);
    EXPECT_TRUE(game.m_tapToPlay->ActiveSelf());
    EXPECT_TRUE(game.StartGameButton->ActiveSelf());
    EXPECT_FALSE(game.m_reviveMenu->ActiveSelf());
    EXPECT_TRUE(game.ReviveAvailable());
    EXPECT_TRUE(w.Music().IsPlaying());
    EXPECT_FLOAT_EQ(w.Music().Volume(), 0.25f);
    EXPECT_TRUE(w.Music().Loop());
}

// The end-of-game panel fades out after 0.25 s, its text at once, each over 0.25 s.
TEST_F(TumblerTest, EveryStartFadesTheEndOfGamePanelAway) {
    // Set on the template so that the clone has it; the yellow must survive the fade, which may
    // lower the alpha alone.
    w.tmpl->m_gameOverLabel->color = ColorF(1, 1, 0, 1);
    w.StartPlaying();
    const ColorF& panel = w.game->m_gameOverScreen->GetComponent<Image>()->color;
    const ColorF& text = w.game->m_gameOverLabel->color;
    // Counted from the end of the starting frame, 6 frames are 0.12 s: the text is about half gone
    // and the panel still waits. At 16 frames, 0.32 s, the text is done and the panel is 0.07 s
    // into its fade; at 36 frames both are over.
    w.Frames(6);
    EXPECT_FLOAT_EQ(panel.a, 1.0f);
    EXPECT_GT(text.a, 0.0f);
    EXPECT_LT(text.a, 1.0f);
    w.Frames(10);
    EXPECT_EQ(text, ColorF(1, 1, 0, 0));
    EXPECT_GT(panel.a, 0.0f);
    EXPECT_LT(panel.a, 1.0f);
    w.Frames(20);
    EXPECT_EQ(panel, ColorF(0, 0, 0, 0));
}

TEST_F(TumblerTest, TheLevelIsReadyAfterOneSecond) {
    w.StartPlaying();
    w.Frames(50);  // the timer stood at 1.0 when the last update looked at it
    EXPECT_FALSE(w.game->LevelReady());
    w.Frame();
    EXPECT_TRUE(w.game->LevelReady());
    // 52 frames of 0.02 s have run, the starting one included. The readiness check of the last one
    // saw 1.02, and that frame's own time was added after it.
    EXPECT_NEAR(w.game->GameTimer(), 1.04f, 1e-4f) << "this frame's time included";
}

TEST_F(TumblerTest, BouncingWithNoInputClearsNothing) {
    w.StartPlaying();
    w.UntilBouncing();
    w.Frames(200);
    EXPECT_EQ(w.Count("ClearTopSlice"), 0);
    EXPECT_EQ(w.game->Points(), 0);
    EXPECT_FALSE(w.smashingMode.Value);
    EXPECT_EQ(w.game->SlicesList().front()->Node().Name(), "Slice000");
    EXPECT_TRUE(w.game->m_tapToPlay->ActiveSelf()) << "nothing touched, the prompt stays";
}

TEST_F(TumblerPlayTest, ATapClearsExactlyOneSliceEvenWhenReleasedAtOnce) {
    w.Tap();
    w.Frame();
    EXPECT_TRUE(w.smashingMode.Value) << "the tap is latched after the finger is gone";
    w.Frames(150);
    EXPECT_EQ(w.Count("ClearTopSlice"), 1);
    EXPECT_EQ(w.game->Points(), 1);
    EXPECT_EQ(w.game->m_pointsLabel->Text(), PointsText(1));
    EXPECT_EQ(w.game->SlicesList().front()->Node().Name(), "Slice001");
    EXPECT_FALSE(w.smashingMode.Value);
    EXPECT_LT(std::fabs(w.ball->CurrentSpeed()), 30.0f + 1e-3f) << "bouncing again";
}

// The first touch of a game, while the ball may not move yet, starts nothing unless the finger is
// still down when the level turns ready: in the first frame after more than a second of the game,
// counting frames after the one that started it.
constexpr int kReadyFrame = 51;

// Frames count from 1, and the press is sent before the release, so equal numbers make a tap ahead
// of a single frame.
struct EarlyTouch {
    const char* name;
    int downFrame;
    int upFrame;  // the finger is lifted before this frame; 0 keeps it down
    int clears;   // in the four seconds that follow; -1 for more than one
};

class TumblerEarlyTouchTest : public ::testing::TestWithParam<EarlyTouch> {
protected:
    TumblerWorld w;
};

TEST_P(TumblerEarlyTouchTest, SmashesOnlyWithTheFingerDownWhenTheLevelTurnsReady) {
    const EarlyTouch& c = GetParam();
    w.StartPlaying();
    int frame = 1;
    bool readyWithFingerDown = false;
    for (; frame < 300; ++frame) {
        // The tower keeps growing as the ball goes down, so new slices are made regular before
        // each frame; otherwise a held smash could meet an obstacle and end the game.
        w.RetypeTower(kRegular);
        if (frame == c.downFrame)
            w.Press();
        if (frame == c.upFrame)
            w.Release();
        const bool wasReady = w.game->LevelReady();
        w.Frame();
        if (!wasReady && w.game->LevelReady()) {
            EXPECT_EQ(frame, kReadyFrame);
            readyWithFingerDown = w.input().PointerIsDown();
        }
    }
    // Lifted before frame 51 gives false, lifted before frame 52 gives true. A tap at frame 60
    // gives false too, yet it clears a slice, because the level is already ready and the tap is
    // latched.
    EXPECT_EQ(readyWithFingerDown, c.downFrame <= kReadyFrame && (c.upFrame == 0 || c.upFrame > kReadyFrame));
    if (c.clears >= 0) {
        EXPECT_EQ(w.Count("ClearTopSlice"), c.clears);
        EXPECT_EQ(w.game->Points(), c.clears);
    } else {
        EXPECT_GT(w.Count("ClearTopSlice"), 1);
    }
    EXPECT_EQ(w.Count("GameOver(true)"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tumbler, TumblerEarlyTouchTest,
    ::testing::Values(EarlyTouch{"ATapInTheFirstSecond", 10, 10, 0}, EarlyTouch{"AShortPress", 10, 20, 0},
                      EarlyTouch{"LiftedTheFrameBeforeReady", 10, kReadyFrame - 1, 0},
                      EarlyTouch{"LiftedBeforeTheFrameTheLevelTurnsReady", 10, kReadyFrame, 0},
                      EarlyTouch{"DownWhenReadyThenLifted", 10, kReadyFrame + 1, 1},
                      EarlyTouch{"DownWhenReadyThenLiftedLater", 10, kReadyFrame + 5, 1},
                      EarlyTouch{"HeldOn", 10, 0, -1}, EarlyTouch{"ATapOnceReady", 60, 60, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TumblerPlayTest, TheFirstTouchHidesThePromptAndShowsThePoints) {
    ASSERT_TRUE(w.game->m_logo->ActiveSelf());
    ASSERT_FALSE(w.game->m_pointsLabel->Node().ActiveSelf());
    w.Tap();
    w.Frame();
    EXPECT_FALSE(w.game->m_tapToPlay->ActiveSelf());
    EXPECT_FALSE(w.game->m_logo->ActiveSelf());
    EXPECT_TRUE(w.game->m_pointsLabel->Node().ActiveSelf());
}

TEST_F(TumblerPlayTest, HoldingClearsSeveralAndLettingGoStopsAtOnce) {
    w.Press();
    w.Frames(30);
    const int held = w.Count("ClearTopSlice");
    EXPECT_GE(held, 5);
    EXPECT_EQ(w.game->Points(), held);
    w.Release();
    w.Frame();  // the fixed step of this frame ran before the release was seen
    const int atRelease = w.Count("ClearTopSlice");
    EXPECT_LE(atRelease, held + 1);
    EXPECT_FALSE(w.smashingMode.Value);
    // A negative speed is upward motion, so one such frame in the 2 s after the release shows that
    // the ball bounced instead of breaking on through.
    bool bounced = false;
    for (int i = 0; i < 100; ++i) {
        w.Frame();
        bounced = bounced || w.ball->CurrentSpeed() < 0.0f;
    }
    EXPECT_EQ(w.Count("ClearTopSlice"), atRelease);
    EXPECT_TRUE(bounced);
    EXPECT_NEAR(w.BallY(), w.game->GetTopSlice()->Node().Position().y, 8.0f) << "on the next slice";
}

TEST_F(TumblerPlayTest, ATouchOnAControlStartsNoSmash) {
    w.Press(kButtonPoint);
    w.Frames(60);
    EXPECT_FALSE(w.smashingMode.Value);
    EXPECT_EQ(w.Count("ClearTopSlice"), 0);
    EXPECT_TRUE(w.game->m_tapToPlay->ActiveSelf()) << "not a game touch at all";
    w.Release(kButtonPoint);
    w.Frame();
    w.Press(kPlayPoint);
    w.Frame();
    EXPECT_TRUE(w.smashingMode.Value);
}

TEST_F(TumblerPlayTest, TheFirstClearedSlicePopsAtPitchOnePointSix) {
    w.Tap();
    // Stops right after the frame with the clear, while the 0.25 s clip is still playing; much
    // later no playing source would be found.
    ASSERT_TRUE(w.FramesUntil([&] { return w.Count("ClearTopSlice") == 1; }));
    const AudioSource* pop = w.PlayingSfx("pop");
    ASSERT_NE(pop, nullptr);
    EXPECT_FLOAT_EQ(pop->Pitch(), 1.6f);
    EXPECT_FLOAT_EQ(pop->Volume(), 0.5f);
}

// Holds on through a tower kept free of obstacles until the count is reached.
void SmashUntil(TumblerWorld& w, int cleared) {
    w.Press();
    ASSERT_TRUE(w.FramesUntil(
        [&] {
            w.RetypeTower(kRegular);
            return w.Count("ClearTopSlice") >= cleared;
        },
        5000));
    // The exact count lets a caller look at the state one slice before a zone. A failed assertion
    // here leaves only this helper, so the calling test goes on.
    ASSERT_EQ(w.Count("ClearTopSlice"), cleared) << "two slices in one frame";
}

TEST_F(TumblerPlayTest, AHundredSlicesStartTheNextZone) {
    SmashUntil(w, 99);
    EXPECT_FLOAT_EQ(w.Music().Pitch(), 1.0f);
    EXPECT_EQ(w.Count("Zone"), 0);
    SmashUntil(w, 100);
    EXPECT_EQ(w.Count("Zone"), 1);
    EXPECT_NEAR(w.Music().Pitch(), 1.1f, 1e-6f);
    const AudioSource* bonus = w.PlayingSfx("analog-game-collecting-bonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_FLOAT_EQ(bonus->Pitch(), 2.0f);
    EXPECT_EQ(w.game->CurrentColorIndex(), 1);
    EXPECT_EQ(w.game->CurrentDifficultyPoints(), 100);

    // The colours follow 0.05 s later.
    const ColorScheme& next = *w.schemes[1];
    EXPECT_NE(w.game->BackgroundMesh()->ColorsF()[0], next.BackgroundColors[0].ToFloat());
    // No slice is retyped from here on, so the finger is lifted before more frames run, and a held
    // smash can't run into a new obstacle. The 3 frames are 0.06 s, just past the delay.
    w.Release();
    w.Frames(3);
    EXPECT_EQ(w.game->BackgroundMesh()->ColorsF()[0], next.BackgroundColors[0].ToFloat());
    EXPECT_EQ(w.game->BackgroundMesh()->ColorsF()[3], next.BackgroundColors[1].ToFloat());
    // The whole pool is checked, not just the slices in the tower, so one taken later has the new
    // colours as well. Addresses are compared: the slices refer to the scheme's own palettes,
    // which the test and the game share.
    for (const HelixSlice* slice :
         w.game->SlicesPools()[static_cast<std::size_t>(w.game->CurrentSliceTheme())]) {
        EXPECT_EQ(slice->Bits().front()->NormalColorsSrc, &next.RegularColors);
        EXPECT_EQ(slice->Bits().front()->ObstacleGlowColorsSrc, &next.ObstacleGlowColors);
    }

    // The faster music turns the tower faster.
    const float before = w.game->Angle();
    w.Frame();
    // 0.02 s at 80 degrees a second and pitch 1.1 make 1.76 degrees. The angle may wrap in that
    // frame: from 359 to 0.76 the difference is -358.24, which Repeat360 brings back to 1.76.
    EXPECT_NEAR(Repeat360(w.game->Angle() - before), kFrame * 80.0f * 1.1f, 1e-3f);
}

TEST_F(TumblerTest, TheTowerTurnsWithTheMusicAndStandsStillWhilePaused) {
    w.StartPlaying();
    const float before = w.game->Angle();
    w.Frames(10);
    // At pitch 1 the 10 frames turn the tower by 16 degrees. With the time scale at 0 below,
    // frames still run but carry no game time.
    EXPECT_NEAR(w.game->Angle() - before, 10 * kFrame * 80.0f, 1e-3f);
    EXPECT_NEAR(w.game->m_levelObject->LocalEulerAngles().y, w.game->Angle(), 1e-2f);
    w.world.Clock().SetTimeScale(0.0f);
    const float paused = w.game->Angle();
    w.Frames(10);
    EXPECT_FLOAT_EQ(w.game->Angle(), paused);
}

// The expected fill is counter / 19.95 - 0.05, kept between 0 and 1: a counter of 0 would give
// -0.05 and shows 0, 10 shows about 0.451, and 20.95 gives slightly over 1 and shows 1.
struct MeterCase {
    const char* name;
    float counter;
    bool fever;
    float fill;
};

class TumblerFeverMeterTest : public TumblerTest, public ::testing::WithParamInterface<MeterCase> {};

// Before the level is ready the ball leaves the counter alone, so the meter shows what is set here.
TEST_P(TumblerFeverMeterTest, ShowsTheCounterAndTurnsRedInTheFever) {
    const MeterCase& c = GetParam();
    w.StartPlaying();
    w.feverCounter.Value = c.counter;
    w.feverActive.Value = c.fever;
    w.Frame();
    EXPECT_NEAR(w.game->m_feverMode->FillAmount(), c.fill, 1e-5f);
    EXPECT_EQ(w.game->m_feverMode->color, c.fever ? ColorF::Red() : ColorF::White());
}

INSTANTIATE_TEST_SUITE_P(Tumbler, TumblerFeverMeterTest,
                         ::testing::Values(MeterCase{"Empty", 0.0f, false, 0.0f},
                                           MeterCase{"Half", 10.0f, false, 10.0f / 19.95f - 0.05f},
                                           MeterCase{"FullFromAbout21", 20.95f, true, 1.0f},
                                           MeterCase{"FeverFull", 30.0f, true, 1.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TumblerTest, TheFeverLookSwitchesTheTowerAndTheMusicAfterAFlash) {
    w.StartPlaying();
    w.game->SetCombo(true);
    EXPECT_FALSE(w.game->ComboMode()) << "0.05 s later";
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->ComboMode(); }, 10));
    const auto* fever = EasyAudio::GetMusicAudioSource(Tumbler::kFeverMusic);
    ASSERT_NE(fever, nullptr);
    EXPECT_TRUE(fever->IsPlaying());
    ASSERT_NE(w.PlayingSfx("fireball-pass"), nullptr);
    w.Frames(10);  // the volume ramps take 0.1 s
    EXPECT_FLOAT_EQ(fever->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(w.Music().Volume(), 0.0f);
    for (const HelixSlice* slice : w.game->SlicesList()) {
        EXPECT_EQ(slice->Bits().front()->MeshObject->Name().rfind("Combo", 0), 0u);
    }

    w.game->SetCombo(false);
    ASSERT_TRUE(w.FramesUntil([&] { return !w.game->ComboMode(); }, 10));
    w.Frames(10);
    EXPECT_FALSE(fever->IsPlaying());
    EXPECT_FLOAT_EQ(w.Music().Volume(), 0.25f);
    for (const HelixSlice* slice : w.game->SlicesList()) {
        const std::string& name = slice->Bits().front()->MeshObject->Name();
        EXPECT_TRUE(name == "Regular" || name == "Obstacle") << name;
    }
}

// The white flash marks every switch that starts.
TEST_F(TumblerTest, ARepeatedFeverCallAfterTheSwitchChangesNothing) {
    w.StartPlaying();
    const ColorF& flash = w.rig->m_fade->color;
    w.game->SetCombo(true);
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->ComboMode(); }, 10));
    w.Frames(5);
    ASSERT_EQ(flash.a, 0.0f) << "the flash is over";
    w.game->SetCombo(true);
    w.Frame();
    EXPECT_EQ(flash.a, 0.0f) << "no second flash";
    // The opposite switch has to flash; without this check the zero above could also come from a
    // flash that doesn't show at all.
    w.game->SetCombo(false);
    w.Frame();
    EXPECT_GT(flash.a, 0.0f);
}

}  // namespace
}  // namespace tumbler::test
