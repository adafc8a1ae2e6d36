// The pool of slices at its limit: a fever held through at a late zone's speed clears slices faster
// than their break animations (a second each) hand them back. The current theme's pool grows by a
// slice each time it runs dry, and the tower keeps its 70 units of slices below the ball in every
// frame, even where the ball clears more than one slice a frame (a late zone at a low frame rate).

#include <algorithm>
#include <string>

#include "support/GameSceneWorld.h"

namespace tumbler::test {
namespace {

int SlicesInUse(const Tumbler& game) {
    const auto& pool = game.SlicesPools()[static_cast<std::size_t>(game.CurrentSliceTheme())];
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const HelixSlice* s) { return s->Active(); }));
}

// The pitch at the start of the hold; each hundred slices cleared raise it by 0.1 more. Beyond a pitch
// of 3.125 (zone 22) the smashing ball falls more than a slice a physics step, faster than it can
// clear them, and no tower keeps up with it.
struct Pace {
    const char* name;
    float pitch;  // the music's, which the ball's smash and the tower's turn follow: 1 + 0.1 a zone
    float fps;
};

class GameSceneLongRun : public ::testing::TestWithParam<Pace> {};

TEST_P(GameSceneLongRun, AFeverHeldAtALateZonesSpeedNeverEmptiesTheTower) {
    const Pace& pace = GetParam();
    GameSceneWorld w(std::make_shared<TempDir>(), pace.fps);
    ASSERT_TRUE(w.Ready());
    w.Frame();
    ASSERT_TRUE(w.UntilRising());
    w.Music().SetPitch(pace.pitch);
    w.KeepTowerRegular();
    w.Press();
    std::size_t shortest = w.game->SlicesList().size();
    float shortestDepth = Tumbler::m_firstToLastDistance;
    int mostInUse = 0, feverFrames = 0;
    const int built = w.game->m_slicesPoolSize;
    const int frames = static_cast<int>(15.0f * pace.fps);
    for (int i = 0; i < frames; ++i) {
        w.KeepTowerRegular();
        w.Frame();
        ASSERT_TRUE(w.game->GameInProgress()) << "frame " << i;
        ASSERT_FALSE(w.game->SlicesList().empty()) << "frame " << i;
        // Grown after the ball's steps of the frame: as deep as asked, or one slice short at most.
        const float depth = w.BallY() - w.game->LastSlice()->Node().Position().y;
        ASSERT_GT(depth, Tumbler::m_firstToLastDistance - 2.5f) << "frame " << i;
        shortest = std::min(shortest, w.game->SlicesList().size());
        shortestDepth = std::min(shortestDepth, depth);
        mostInUse = std::max(mostInUse, SlicesInUse(*w.game));
        feverFrames += w.game->m_feverActive->Value ? 1 : 0;
    }
    const auto& pool = w.game->SlicesPools()[static_cast<std::size_t>(w.game->CurrentSliceTheme())];
    RecordProperty("shortestTower", static_cast<int>(shortest));
    RecordProperty("shortestDepth", std::to_string(shortestDepth));
    RecordProperty("mostSlicesInUse", mostInUse);
    RecordProperty("poolSize", static_cast<int>(pool.size()));
    RecordProperty("feverFrames", feverFrames);
    RecordProperty("points", w.game->Points());
    EXPECT_GT(feverFrames, frames * 2 / 3) << "mostly in fever";
    EXPECT_GT(mostInUse, built) << "at this pace the pool it was built with runs dry";
    // The ball clears at most a slice a physics step (50 a second) and a break flies for a second and
    // a few frames, besides the tower's 29 slices.
    EXPECT_LE(pool.size(), 55u + 29u) << "and grows only as far as the pace needs";
    EXPECT_TRUE(w.log.Contains("Slice pool grown | Theme: " + std::to_string(w.game->CurrentSliceTheme()) +
                               " | Slices: " + std::to_string(pool.size())));
    EXPECT_GT(w.game->Points(), static_cast<int>(15.0f * 16.0f * pace.pitch * 0.9f))
        << "sixteen slices a second at pitch 1";
}

INSTANTIATE_TEST_SUITE_P(Paces, GameSceneLongRun,
                         ::testing::Values(Pace{"Zone6", 1.6f, 60.0f}, Pace{"Zone13", 2.3f, 60.0f},
                                           Pace{"Zone13At30Fps", 2.3f, 30.0f},
                                           Pace{"Zone9At10Fps", 1.9f, 10.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tumbler::test
