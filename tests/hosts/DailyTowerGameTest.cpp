// "DAILY" on the start screen: a new game from today's UTC date, the same tower for everyone that
// day, whose replay names the day and plays back to its points; at slow frame rates too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Tumbler.h"
#include "hosts/headless/HeadlessSession.h"
#include "hosts/headless/ReplayInput.h"
#include "platform/FrameEvents.h"
#include "platform/HeadlessLocalClock.h"
#include "shell/DailyTower.h"
#include "support/Numbered.h"

namespace tumbler {
namespace {

// The parameter is the frame rate the game is recorded at.
class DailyTowerGame : public ::testing::TestWithParam<double> {};

TEST_P(DailyTowerGame, TheDailyControlStartsTodaysTowerAndItsReplayNamesTheDay) {
    const double fps = GetParam();
    std::optional<Replay> replay;
    std::uint64_t seenSeed = 0;
    // Two worlds with different seeds play the same day; the replay kept at the end is the second
    // one's.
    for (const std::uint64_t worldSeed : {1u, 2u}) {
        RunnerOptions options;
        options.seed = worldSeed;
        options.fps = fps;
        options.autoplay = true;
        HeadlessSession session(options, {});
        std::string error;
        ASSERT_TRUE(session.Open(error)) << error;
        // Late in the day in UTC: the day is the UTC date's.
        dynamic_cast<HeadlessLocalClock&>(session.GetWorld().Service<LocalClock>())
            .Set({2024, 12, 31, 23, 59, 0});
        Tumbler& game = *session.Scene().game;
        session.StepFrame();
        ASSERT_TRUE(session.Press("ButtonDaily"));
        FrameEvents& events = session.GetWorld().Service<FrameEvents>();
        for (int f = 0; f < 3; ++f) {
            session.StepFrame();
            events.Clear();
        }
        ASSERT_EQ(game.GameDay(), DailyTower::ParseDay("2024-12-31"));
        EXPECT_EQ(game.GameSeed(), DailyTower::GameSeed(*game.GameDay()));
        // The game already begun when the session opened counts as the first, and the daily press
        // adds the second.
        EXPECT_EQ(game.GamesStarted(), 2u);
        // Everyone's tower is the same, whatever their world's seed.
        if (seenSeed != 0) {
            EXPECT_EQ(game.GameSeed(), seenSeed);
        }
        // Zero marks the first pass, when there is nothing to compare with yet.
        seenSeed = game.GameSeed();
        // Gives the autoplayer up to 600 seconds of game time, for example 6000 frames at 10
        // frames per second, and stops as soon as a game has ended.
        for (int f = 0; f < static_cast<int>(fps) * 600 && session.Replays()->GamesEnded() == 0; ++f) {
            session.StepFrame();
            events.Clear();
        }
        EXPECT_FALSE(session.Press("ButtonDaily")) << "the control shows only with the start prompt";
        replay = session.Replays()->LastEnded();
    }
    ASSERT_TRUE(replay);
    EXPECT_TRUE(replay->daily);
    EXPECT_EQ(replay->day, *DailyTower::ParseDay("2024-12-31"));

    ReplayDecodeError decodeError;
    // Goes through the link form and back, so the playback below uses only what survives the
    // encoding.
    auto decoded = ReplayCodec::FromLink(ReplayCodec::ToLink(*replay, kDefaultReplayPage), decodeError);
    ASSERT_TRUE(decoded) << decodeError.message;
    RunnerOptions options;
    options.seed = decoded->gameSeed;
    options.frames = decoded->Frames();
    HeadlessSession playback(options, {});
    // The replay is handed over before Open, and autoplay stays unset: the recorded input plays
    // the game.
    playback.PlayReplay(*decoded);
    std::string error;
    ASSERT_TRUE(playback.Open(error)) << error;
    while (!playback.Playback()->Done())
        playback.StepFrame();
    // No clock is set on this session, so the day has to come from the replay.
    EXPECT_EQ(playback.Scene().game->GameDay(), decoded->day);
    EXPECT_EQ(playback.Scene().game->Points(), replay->points);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, DailyTowerGame, ::testing::Values(60.0, 20.0, 15.0, 10.0),
                         [](const ::testing::TestParamInfo<double>& p) {
                             // The rate is cut to a whole number because a test name may not
                             // contain a decimal point.
                             return test::Numbered("fps", static_cast<long long>(p.param));
                         });

}  // namespace
}  // namespace tumbler
