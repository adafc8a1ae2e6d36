// The pool of slices at its limit: a fever held through at a late zone's speed clears slices faster
// than their break animations (a second each) hand them back, so the tower runs short of its 70 units
// below the ball. At zone 6 the pool runs dry and the tower still keeps a few slices; from about
// zone 9 on (pitch 1.9, some 30 slices a second) a held fever empties it for a few frames at a time.

#include <algorithm>

#include "GameSceneWorld.h"

namespace tumbler::test {
namespace {

int SlicesInUse(const Tumbler& game) {
    const auto& pool = game.SlicesPools()[static_cast<std::size_t>(game.CurrentSliceTheme())];
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const HelixSlice* s) { return s->Active(); }));
}

TEST(GameSceneLongRun, AFeverHeldAtALateZonesSpeedNeverEmptiesTheTower) {
    GameSceneWorld w;
    ASSERT_TRUE(w.Ready());
    w.Frame();
    ASSERT_TRUE(w.UntilRising());
    // Zone 6's pace: the music, the ball's smash and the tower's turn follow this pitch.
    w.Music().SetPitch(1.6f);
    w.KeepTowerRegular();
    w.Press();
    std::size_t shortest = w.game->SlicesList().size();
    int mostInUse = 0, framesAtLimit = 0, feverFrames = 0;
    const int pool = w.game->m_slicesPoolSize;
    for (int i = 0; i < 900; ++i) {  // fifteen seconds
        w.KeepTowerRegular();
        w.Frame();
        ASSERT_TRUE(w.game->GameInProgress()) << "frame " << i;
        ASSERT_FALSE(w.game->SlicesList().empty()) << "frame " << i;
        shortest = std::min(shortest, w.game->SlicesList().size());
        const int inUse = SlicesInUse(*w.game);
        mostInUse = std::max(mostInUse, inUse);
        framesAtLimit += inUse == pool ? 1 : 0;
        feverFrames += w.game->m_feverActive->Value ? 1 : 0;
    }
    RecordProperty("shortestTower", static_cast<int>(shortest));
    RecordProperty("mostSlicesInUse", mostInUse);
    RecordProperty("framesWithEverySliceInUse", framesAtLimit);
    RecordProperty("feverFrames", feverFrames);
    RecordProperty("points", w.game->Points());
    EXPECT_GT(feverFrames, 600) << "mostly in fever";
    EXPECT_EQ(mostInUse, pool) << "the pool does run dry at this pace";
    EXPECT_GE(shortest, 3u);
    EXPECT_GT(w.game->Points(), 250);
}

}  // namespace
}  // namespace tumbler::test
