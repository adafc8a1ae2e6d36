// The game is fair over whole runs, played through the headless runner's own session as a run plays
// it: a finger held down from 1.6 s loses its game within two minutes on every seed, whatever theme
// the seed draws; and the highest zone a twenty-minute autoplay run reaches can be smashed through in
// a fever for as long as a player holds it, with never a frame of play on an empty tower. The figures
// of both runs are printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/Tumbler.h"
#include "geometry/HelixSlice.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/AudioSource.h"
#include "platform/FrameEvents.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "shell/EasyAudio.h"
#include "tower/Player.h"

namespace tumbler {
namespace {

InputScript HeldFrom(double seconds) {
    ScriptError error;
    auto script = InputScript::Parse(std::to_string(seconds) + " down\n", error);
    EXPECT_TRUE(script.has_value()) << error.message;
    return script.value_or(InputScript{});
}

bool HappenedThisFrame(World& world, std::string_view event) {
    for (const char* e : world.Service<FrameEvents>().Events()) {
        if (event == e)
            return true;
    }
    return false;
}

bool InPlay(const Tumbler& game) {
    return game.GameInProgress() && game.LevelReady() && !game.GameIsOver();
}

TEST(FairPlay, AFingerHeldFromOnePointSixSecondsLosesWithinTwoMinutesOnEverySeed) {
    constexpr double kFps = 50.0;
    constexpr double kLongestGame = 120.0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        RunnerOptions options;
        options.seed = seed;
        options.fps = kFps;
        HeadlessSession session(options, HeldFrom(1.6));
        session.GetWorld().Logger().SetEchoToStderr(false);
        std::string error;
        ASSERT_TRUE(session.Open(error)) << error;
        World& world = session.GetWorld();
        const Tumbler& game = *session.Scene().game;
        bool lost = false;
        while (!lost && session.FramesStepped() < static_cast<std::int64_t>(kLongestGame * kFps)) {
            session.StepFrame();
            lost = HappenedThisFrame(world, "GameOver(true)");
            world.Service<FrameEvents>().Clear();
        }
        const int segments =
            game.m_slicesThemes[static_cast<std::size_t>(game.CurrentSliceTheme())].SegmentsCount;
        EXPECT_TRUE(lost) << "seed " << seed << ", theme " << game.CurrentSliceTheme() << " (" << segments
                          << " segments): still playing after " << kLongestGame << " s with " << game.Points()
                          << " points";
        std::printf("seed %2llu: theme %d (%2d segments) %s at %6.2f s with %4d points\n",
                    static_cast<unsigned long long>(seed), game.CurrentSliceTheme(), segments,
                    lost ? "lost" : "still playing", static_cast<double>(session.FramesStepped()) / kFps,
                    game.Points());
    }
}

// The highest zone of the run, with no frame of play in it on an empty tower.
int HighestZoneOfAutoplay(double minutes, double fps) {
    RunnerOptions options;
    options.seed = 1;
    options.fps = fps;
    options.autoplay = true;
    HeadlessSession session(options, InputScript{});
    session.GetWorld().Logger().SetEchoToStderr(false);
    std::string error;
    EXPECT_TRUE(session.Open(error)) << error;
    if (!error.empty())
        return -1;
    World& world = session.GetWorld();
    const Tumbler& game = *session.Scene().game;
    int highest = 0, games = 0;
    const auto frames = static_cast<std::int64_t>(minutes * 60.0 * fps);
    while (session.FramesStepped() < frames) {
        session.StepFrame();
        EXPECT_FALSE(InPlay(game) && game.SlicesList().empty())
            << "frame " << session.FramesStepped() << " of play with an empty tower";
        highest = std::max(highest, game.CurrentColorIndex());
        games += HappenedThisFrame(world, "StartNewGame") ? 1 : 0;
        world.Service<FrameEvents>().Clear();
    }
    std::printf("%.0f minutes of autoplay at %.0f fps: %d games, highest zone %d\n", minutes, fps, games,
                highest);
    return highest;
}

struct Hold {
    int frames = 0;
    int feverFrames = 0;  // from the first fever frame on
    int points = 0;
    std::size_t shortestTower = 0;
    float shortestDepth = 0.0f;
    std::size_t poolSize = 0;
};

// A finger held from 1.6 s in a fever that never runs out, at the zone's pace (its music pitch, which
// the ball's smash and the tower's turn follow, pinned there) for the given seconds.
Hold HoldAFever(int zone, double fps, double seconds) {
    Hold hold;
    RunnerOptions options;
    options.seed = 1;
    options.fps = fps;
    HeadlessSession session(options, HeldFrom(1.6));
    session.GetWorld().Logger().SetEchoToStderr(false);
    std::string error;
    EXPECT_TRUE(session.Open(error)) << error;
    if (!error.empty())
        return hold;
    World& world = session.GetWorld();
    Tumbler& game = *session.Scene().game;
    World::Scope current(world);  // the music is looked up through the audio service's static form
    AudioSource& music = *EasyAudio::GetMusicAudioSource(Tumbler::kMusic);
    const float pitch = 1.0f + 0.1f * static_cast<float>(zone);
    // Up to the finger going down: the first slice under the ball is smashable and its clear starts
    // the fever.
    while (static_cast<double>(session.FramesStepped()) < 1.6 * fps)
        session.StepFrame();
    EXPECT_TRUE(game.LevelReady());
    game.GetTopSlice()->Setup(0);
    game.m_feverCounter->Value = 20.5f;
    hold.shortestTower = game.SlicesList().size();
    hold.shortestDepth = Tumbler::m_firstToLastDistance;
    const auto frames = static_cast<int>(seconds * fps);
    for (int i = 0; i < frames; ++i) {
        music.SetPitch(pitch);
        session.StepFrame();
        world.Service<FrameEvents>().Clear();
        if (game.m_feverActive->Value)
            game.m_feverCounter->Value = std::max(game.m_feverCounter->Value, 10.0f);
        EXPECT_TRUE(InPlay(game)) << "frame " << i << ": the game ended in a fever";
        if (!InPlay(game))
            break;
        EXPECT_FALSE(game.SlicesList().empty()) << "frame " << i << " of play with an empty tower";
        if (game.SlicesList().empty())
            break;
        const float depth = session.Scene().ball->Node().Position().y - game.LastSlice()->Node().Position().y;
        EXPECT_GT(depth, Tumbler::m_firstToLastDistance - 2.5f) << "frame " << i << ": the tower fell short";
        ++hold.frames;
        if (hold.feverFrames > 0 || game.m_feverActive->Value) {
            EXPECT_TRUE(game.m_feverActive->Value) << "frame " << i << ": the fever ran out";
            ++hold.feverFrames;
        }
        hold.shortestTower = std::min(hold.shortestTower, game.SlicesList().size());
        hold.shortestDepth = std::min(hold.shortestDepth, depth);
    }
    hold.points = game.Points();
    hold.poolSize = game.SlicesPools()[static_cast<std::size_t>(game.CurrentSliceTheme())].size();
    return hold;
}

TEST(FairPlay, AFeverHeldAtTheHighestZoneOfATwentyMinuteAutoplayRunNeverEmptiesTheTower) {
    // Thirty frames a second keep the run short under the sanitizers (the physics steps at 50 a
    // second whatever the frame rate); the autoplayer reaches the same zones as at sixty.
    const int zone = HighestZoneOfAutoplay(20.0, 30.0);
    ASSERT_GE(zone, 2) << "the autoplayer reaches a later zone in twenty minutes";
    for (const double fps : {60.0, 30.0}) {
        const Hold hold = HoldAFever(zone, fps, 30.0);
        EXPECT_EQ(hold.frames, static_cast<int>(30.0 * fps));
        EXPECT_GT(hold.feverFrames, hold.frames - static_cast<int>(fps)) << "in the fever within a second";
        EXPECT_GT(hold.points, static_cast<int>(30.0 * 16.0 * (1.0 + 0.1 * zone) * 0.9));
        std::printf(
            "fever held 30 s at zone %d at %.0f fps: %d points, %zu slices in the pool, tower never under "
            "%zu slices nor %.2f units below the ball\n",
            zone, fps, hold.points, hold.poolSize, hold.shortestTower,
            static_cast<double>(hold.shortestDepth));
    }
}

}  // namespace
}  // namespace tumbler
