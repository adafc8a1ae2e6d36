// Many games in one world, played by the autoplayer through the headless runner's own session,
// with the soak's rules checked every frame; the heap, the nodes, the components and the splat pool
// must stay as they were once the first games have warmed everything up, and at the end the save
// file is whole and the top score is the best game's. TUMBLER_SOAK_GAMES sets the number of games
// for a long soak outside the suite.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ProofFiles.h"
#include "SoakWatch.h"
#include "game/Tumbler.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/FrameEvents.h"
#include "platform/PreferenceStore.h"
#include "platform/Storage.h"
#include "scene/GameScene.h"
#include "support/TempDir.h"
#include "tower/Player.h"

namespace tumbler {
namespace {

constexpr int kWarmUpGames = 5;
// What may come and go on the heap between the ends of two games: routine frames, log lines.
constexpr std::size_t kHeapSlack = 1 << 20;
// No game of the autoplayer lasts this long; a run that does has stopped ending its games.
constexpr std::int64_t kFramesPerGame = 3000;

// The splat pool clones a splat when all of its splats are out on slices, and a slice destroys its
// splats when it is set up again; each clone is one node with two components (its sprite and its
// pool marker). Everything else must stay as the first games left it.
constexpr std::size_t kComponentsPerSplat = 2;

struct Counts {
    std::size_t heap = 0;
    std::size_t nodes = 0;       // not counting splat clones nor the slices the pools grew by
    std::size_t components = 0;  // not counting splat clones nor the slices the pools grew by
    std::size_t splats = 0;
};

// A pool grows by a slice when a faster pace than any before has every slice in the tower or flying
// apart; the watch bounds how far. Everything else must stay as the first games left it.
Counts Take(World& world, const GameScene& scene) {
    const std::size_t splats = scene.ball->Splats().CloneCount();
    const test::GrownSlices grown = test::CountGrownSlices(scene);
    return {test::LiveHeapBytes(), world.NodeCount() - splats - grown.nodes,
            world.ComponentCount() - kComponentsPerSplat * splats - grown.components, splats};
}

std::size_t PooledSlices(const GameScene& scene) {
    std::size_t slices = 0;
    for (const auto& pool : scene.game->SlicesPools())
        slices += pool.size();
    return slices;
}

// At most one splat beyond the warmed pool for every slice there is: a pool that kept cloning would
// pass it within a few hundred games.
std::size_t MostSplats(const GameScene& scene) {
    return SplatPool::kPerTemplate * scene.ball->m_splats.size() + PooledSlices(scene);
}

TEST(Soak, ManyGamesKeepEverySliceAccountedForAndTheHeapFlat) {
    const int games = test::FromEnvironment("TUMBLER_SOAK_GAMES", 30);
    test::TempDir dir;
    RunnerOptions options;
    options.seed = 11;
    options.fps = 10;  // few frames per game; the physics still steps at 50 per second
    options.autoplay = true;
    options.dataDir = dir.path;
    std::vector<int> points;
    {
        HeadlessSession session(options, InputScript{});
        session.GetWorld().Logger().SetEchoToStderr(false);
        std::string error;
        ASSERT_TRUE(session.Open(error)) << error;
        World& world = session.GetWorld();
        const GameScene& scene = session.Scene();
        FrameEvents& events = world.Service<FrameEvents>();
        test::SoakWatch watch;
        Counts warm;
        std::size_t warmNodes = 0;
        std::size_t mostSplats = 0;
        // What the slices a pool grew by after the warm-up took, measured over the frames they came in.
        std::size_t grownBytes = 0;
        std::size_t grownAfterWarmUp = 0;
        for (std::int64_t frame = 0; static_cast<int>(points.size()) < games; ++frame) {
            ASSERT_LT(frame, kFramesPerGame * games) << "the games stopped ending after " << points.size();
            const std::size_t heapBefore = test::LiveHeapBytes();
            const std::size_t slicesBefore = PooledSlices(scene);
            session.StepFrame();
            if (static_cast<int>(points.size()) >= kWarmUpGames && PooledSlices(scene) > slicesBefore) {
                grownAfterWarmUp += PooledSlices(scene) - slicesBefore;
                const std::size_t heapAfter = test::LiveHeapBytes();
                grownBytes += heapAfter > heapBefore ? heapAfter - heapBefore : 0;
            }
            const std::string problem = watch.Check(world, scene);
            ASSERT_EQ(problem, "") << "frame " << frame << ", game " << points.size() + 1;
            const Counts now = Take(world, scene);
            if (static_cast<int>(points.size()) < kWarmUpGames) {
                warmNodes = std::max(warmNodes, now.nodes);
            } else {
                ASSERT_LE(now.nodes, warmNodes)
                    << "frame " << frame << ": more nodes than the first games had";
            }
            ASSERT_LE(now.splats, MostSplats(scene)) << "frame " << frame;
            mostSplats = std::max(mostSplats, now.splats);
            // A game ends where the runner says it does: a failure with no continue offered, or a decline.
            const bool revive = scene.game->m_reviveMenu != nullptr && scene.game->m_reviveMenu->ActiveSelf();
            for (const char* e : events.Events()) {
                const std::string_view name = e;
                if ((name == "GameOver(true)" || name == "GameOver(false)") && !revive) {
                    points.push_back(scene.game->Points());
                    // Measured at the same moment of a game each time: its end.
                    if (static_cast<int>(points.size()) == kWarmUpGames)
                        warm = Take(world, scene);
                }
            }
            events.Clear();
        }
        const Counts end = Take(world, scene);
        EXPECT_LE(end.heap, warm.heap + kHeapSlack + grownBytes)
            << "the heap grew from " << warm.heap << " to " << end.heap << ", " << grownBytes << " of it by "
            << grownAfterWarmUp << " slices the pools grew by";
        EXPECT_EQ(end.nodes, warm.nodes);
        EXPECT_EQ(end.components, warm.components);
        std::printf(
            "%d games in %lld frames; heap %zu bytes after game %d, %zu at the end (%zu slices grown "
            "since, %zu bytes); %zu splats at most; %zu slices in the pools\n",
            games, static_cast<long long>(world.Clock().FrameCount()), warm.heap, kWarmUpGames, end.heap,
            grownAfterWarmUp, grownBytes, mostSplats, PooledSlices(scene));
    }

    // The world has ended and written its files.
    const auto save = test::DecodeSaveFile(test::ReadBytes(dir.path + "/playerData.save").value_or(""));
    ASSERT_TRUE(save.has_value());
    EXPECT_NE(save->Find("SoundEnabled"), nullptr);
    World reader;
    reader.Logger().SetEchoToStderr(false);
    reader.Service<Storage>().SetDataFolder(dir.path);
    PreferenceStore& preferences = reader.Service<PreferenceStore>();
    preferences.Load();
    EXPECT_EQ(preferences.GetInt("TopScore", -1), *std::max_element(points.begin(), points.end()));
}

}  // namespace
}  // namespace tumbler
