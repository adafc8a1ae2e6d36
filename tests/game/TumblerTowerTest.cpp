/*
 * Checks how the tower is made and kept going: the pools of slices, the clone of the template, the
 * starting stack and its grow-in, the refill below the falling ball, the obstacle layout and the
 * fever form of new slices. Slices go from a pool into the tower's list and become free again once
 * a cleared one has flown off, so the tests compare both and follow single slices by pointer.
 * Template fields are set before the start, where the pools are built; the first tower appears
 * only in the first frame after it.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TumblerWorld.h"
#include "game/TumblerObstacleMask.h"
#include "platform/MeshDisplay.h"

namespace tumbler::test {
namespace {

std::string SliceName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Slice%03d", index);
    return name;
}

// The look is read from the name of each segment's mesh, which begins with Combo in the fever
// form; a single plain segment makes the answer false.
bool InCombo(const HelixSlice& slice) {
    return std::all_of(slice.Bits().begin(), slice.Bits().end(),
                       [](const auto& bit) { return bit->MeshObject->Name().rfind("Combo", 0) == 0; });
}

TEST_F(TumblerTest, InitBuildsEveryPoolOnceAndTheBackgroundUnderTheCamera) {
    w.tmpl->m_slicesPoolSize = 30;
    w.Start();
    const Tumbler& game = *w.game;
    ASSERT_EQ(game.SlicesPools().size(), 2u);
    // Pools are indexed by theme, so pool t must hold slices with the segment count of theme t.
    // They stay inactive here because no game has taken one yet.
    for (std::size_t t = 0; t < game.SlicesPools().size(); ++t) {
        const auto& pool = game.SlicesPools()[t];
        ASSERT_EQ(pool.size(), 30u);
        for (const HelixSlice* slice : pool) {
            EXPECT_FALSE(slice->Active());
            EXPECT_FALSE(slice->Node().ActiveSelf());
            EXPECT_EQ(static_cast<int>(slice->Bits().size()), w.tmpl->m_slicesThemes[t].SegmentsCount);
        }
    }
    EXPECT_TRUE(w.log.Contains("Init()"));
    EXPECT_TRUE(game.SlicesList().empty()) << "the first game starts at the first frame";

    const SceneNode* background = game.BackgroundNode();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Name(), "Background");
    EXPECT_EQ(background->Parent(), &w.rig->Node());
    EXPECT_EQ(background->LocalPosition(), (Vec3{0, 0, 1000}));
    EXPECT_EQ(background->LocalScale(), (Vec3{1000, 530, 1000}));
    EXPECT_EQ(w.world.LayerName(background->Layer()), "Background");
    const Mesh& quad = *game.BackgroundMesh();
    EXPECT_EQ(background->GetComponent<MeshDisplay>()->mesh.get(), &quad);
    ASSERT_EQ(quad.VertexCount(), 4u);
    // Corner 0 is at the upper left and corner 2 at the lower right, and the two triangles share
    // that diagonal. Corners 0 and 1 take the first background colour, 2 and 3 the second.
    EXPECT_EQ(quad.Positions()[0], (Vec3{-1, 1, 0}));
    EXPECT_EQ(quad.Positions()[2], (Vec3{1, -1, 0}));
    EXPECT_EQ(quad.Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    const ColorScheme& first = *w.schemes[0];
    EXPECT_EQ(quad.ColorsF()[0], first.BackgroundColors[0].ToFloat());
    EXPECT_EQ(quad.ColorsF()[1], first.BackgroundColors[0].ToFloat());
    EXPECT_EQ(quad.ColorsF()[2], first.BackgroundColors[1].ToFloat());
    EXPECT_EQ(quad.ColorsF()[3], first.BackgroundColors[1].ToFloat());

    EXPECT_FLOAT_EQ(w.ball->m_maxSpeed, 20.0f);
    EXPECT_FLOAT_EQ(w.ball->m_gravity, 120.0f);
    EXPECT_FLOAT_EQ(w.ball->m_bounceForce, -30.0f);
}

TEST_F(TumblerTest, TheCloneRefersIntoItsOwnTree) {
    w.Start();
    const Tumbler& game = *w.game;
    EXPECT_NE(&game, w.tmpl);
    // A pointer left on the template's tree would be non-null and look right, so each node is
    // tested for a place below the clone's root.
    for (const SceneNode* node :
         {game.m_levelObject, &game.m_playerBall->Node(), game.m_tapToPlay, game.m_logo, game.StartGameButton,
          game.m_gameOverScreen, &game.m_gameOverLabel->Node(), game.m_reviveMenu, &game.ReviveButton->Node(),
          &game.TopScoreScript->Node(), &game.m_feverMode->Node(), &game.m_pointsLabel->Node()}) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->IsDescendantOf(game.Node())) << node->Name();
    }
    for (const ParticleEmitter* emitter : game.m_backgroundParticles) {
        EXPECT_TRUE(emitter->Node().IsDescendantOf(game.Node())) << emitter->Node().Name();
    }
    EXPECT_EQ(w.ball->Game(), &game) << "the ball calls the running game, not the template";
    EXPECT_EQ(game.m_smashingMode, &w.smashingMode) << "the shared cells stay shared";
}

TEST_F(TumblerTest, TheStartingTowerHoldsTwentyThreeSlicesAtScaleZero) {
    w.StartPlaying();
    const Tumbler& game = *w.game;
    EXPECT_FLOAT_EQ(w.BallY(), 15.0f);
    const auto& list = game.SlicesList();
    // The ball starts at 15 and slice n lies at -2.5 n. Slice 22, at -55, is the first to lie 70
    // units below the ball, which makes 23 slices.
    ASSERT_EQ(list.size(), 23u);
    EXPECT_EQ(game.LastSliceIndex(), 23);
    EXPECT_EQ(game.LastSlice(), list.back());
    const auto& pool = game.SlicesPools()[static_cast<std::size_t>(game.CurrentSliceTheme())];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const HelixSlice& slice = *list[i];
        const SceneNode& node = slice.Node();
        EXPECT_EQ(node.Name(), SliceName(static_cast<int>(i)));
        EXPECT_EQ(node.Parent(), game.m_levelObject);
        EXPECT_EQ(node.LocalScale(), Vec3::Zero()) << i;
        EXPECT_NEAR(node.Position().y, -2.5f * static_cast<float>(i), 1e-4f);
        EXPECT_TRUE(node.ActiveSelf());
        EXPECT_TRUE(slice.Active());
        EXPECT_EQ(list[i], pool[i]) << "the first free slices in pool order";
    }
    EXPECT_FLOAT_EQ(game.ObstacleMaskChangeProbability(), TumblerObstacleMask::ChangeProbability(22));
    EXPECT_TRUE(w.log.Contains("Start New Game | Theme: " + std::to_string(game.CurrentSliceTheme())));
}

TEST_F(TumblerTest, TheStackGrowsInFromTheTopDuringTheFirstSecond) {
    w.StartPlaying();
    // The grow-in of frame n uses the time before that frame: 5 frames of 0.02 s.
    w.Frames(5);
    const auto& list = w.game->SlicesList();
    // Slice n starts to grow at 0.05 n seconds and takes 0.25 s. At 0.1 s slice 0 has reached 0.4,
    // slice 1 has reached 0.2 and slice 2 is just about to begin; slice 22 starts at 1.1 s.
    EXPECT_NEAR(list[0]->Node().LocalScale().x, 0.4f, 1e-4f);
    EXPECT_NEAR(list[1]->Node().LocalScale().y, 0.2f, 1e-4f);
    EXPECT_NEAR(list[2]->Node().LocalScale().z, 0.0f, 1e-4f);
    // Copied, since the tower's list takes in new slices during the next frames, and those are not
    // part of the starting stack.
    const std::vector<HelixSlice*> start(list.begin(), list.end());
    w.Frames(70);  // 1.5 s: slice 22 is full from 1.35 s
    for (const HelixSlice* slice : start)
        EXPECT_EQ(slice->Node().LocalScale(), Vec3::One());
}

TEST_F(TumblerTest, TheTowerGrowsOneSliceAFrameToSeventyUnitsBelowTheBall) {
    w.StartPlaying();
    std::size_t previous = w.game->SlicesList().size();
    ASSERT_TRUE(w.FramesUntil([&] {
        // The condition is tested before each frame and the last size is carried from one test to
        // the next, so each comparison spans one frame.
        const std::size_t now = w.game->SlicesList().size();
        EXPECT_LE(now, previous + 1) << "more than one slice in a frame";
        previous = now;
        return w.BallY() < 1.0f;
    }));
    w.Frames(3);
    const HelixSlice& last = *w.game->LastSlice();
    // With slices 2.5 apart, the last one lies at least 70 and less than 72.5 below the ball. For
    // a ball at 0.5 that leaves only -70, which is slice 28.
    EXPECT_LE(last.Node().Position().y, w.BallY() - Tumbler::m_firstToLastDistance);
    EXPECT_GT(last.Node().Position().y, w.BallY() - Tumbler::m_firstToLastDistance - 2.5f);
    EXPECT_GT(w.game->SlicesList().size(), 23u);
}

// A pool built too small for the tower: it grows by a slice each time it is used up, says so, and
// takes a slice that has come back before it grows again.
TEST_F(TumblerTest, AUsedUpPoolGrowsByASliceAndAReturnedSliceIsTakenFirst) {
    // Just enough for the starting tower, so the first slice needed beyond it must make the pool
    // grow.
    w.tmpl->m_slicesPoolSize = 23;
    w.StartPlaying();
    const auto themeIndex = static_cast<std::size_t>(w.game->CurrentSliceTheme());
    const std::string grown = "Slice pool grown | Theme: " + std::to_string(themeIndex) + " | Slices: ";
    const auto& pool = w.game->SlicesPools()[themeIndex];
    ASSERT_EQ(pool.size(), 23u) << "the starting tower fits the pool";
    w.UntilBouncing();
    ASSERT_GT(pool.size(), 23u)
        << "down on the top slice, the ball wants more slices than the pool was built with";
    for (std::size_t n = 24; n <= pool.size(); ++n)
        EXPECT_TRUE(w.log.Contains(grown + std::to_string(n))) << n;
    EXPECT_EQ(w.game->LastSlice(), pool.back());
    // Nothing has been cleared yet, so every slice of the pool stands in the tower and the newest
    // carries the number size - 1.
    EXPECT_EQ(pool.back()->Node().Name(), SliceName(static_cast<int>(pool.size()) - 1));
    EXPECT_EQ(static_cast<int>(pool.back()->Bits().size()), w.tmpl->m_slicesThemes[themeIndex].SegmentsCount);
    EXPECT_LE(w.game->LastSlice()->Node().Position().y, w.BallY() - Tumbler::m_firstToLastDistance);
    EXPECT_EQ(w.game->SlicesPools()[1 - themeIndex].size(), 23u) << "only the current theme's pool grows";

    // The first clear leaves the tower a slice short while the cleared one flies: the pool grows again.
    w.RetypeTower(0);
    w.UntilRising();
    HelixSlice* cleared = w.game->SlicesList().front();
    const std::size_t before = pool.size();
    w.Tap();
    ASSERT_TRUE(w.FramesUntil([&] { return w.Count("ClearTopSlice") == 1; }));
    w.Frame();
    const std::size_t size = pool.size();
    EXPECT_EQ(size, before + 1);
    EXPECT_EQ(w.game->LastSlice(), pool.back());
    // Once it is back, the next clear takes it instead.
    ASSERT_TRUE(w.FramesUntil([&] { return !cleared->Active(); }));
    // Slices added since the last retyping may carry obstacles, so the whole tower is made regular
    // again before the second tap.
    w.RetypeTower(0);
    w.UntilRising();
    w.Tap();
    ASSERT_TRUE(w.FramesUntil([&] { return w.Count("ClearTopSlice") == 2; }));
    w.Frame();
    EXPECT_EQ(w.game->LastSlice(), cleared);
    EXPECT_EQ(pool.size(), size);
    EXPECT_FALSE(w.log.Contains(grown + std::to_string(size + 1)));
}

// The layout's flips and its all-obstacles guard work over every segment of the game's theme: on the
// eight-segment theme the seventh and eighth segments carry obstacles too, and no ring is made of
// obstacles only. Over many games each segment of each theme is the first slice's obstacle.
TEST_F(TumblerTest, TheObstacleLayoutSpansEverySegmentOfTheTheme) {
    w.StartPlaying();
    std::map<std::size_t, std::set<int>> firstObstacles;
    std::map<std::size_t, std::set<int>> anyObstacles;
    for (int game = 0; game < 200; ++game) {
        const auto theme = static_cast<std::size_t>(w.game->CurrentSliceTheme());
        const int segments = w.tmpl->m_slicesThemes[theme].SegmentsCount;
        // For six segments a mask of 63 shifts to 0, while 64 shifts to 1 and fails. The unsigned
        // cast keeps a set top bit from being copied down by the shift.
        EXPECT_EQ(static_cast<std::uint32_t>(w.game->ObstacleMask()) >> segments, 0u)
            << "no bit beyond the ring";
        const auto& list = w.game->SlicesList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            int obstacles = 0;
            for (int b = 0; b < segments; ++b) {
                if (list[i]->Bits()[static_cast<std::size_t>(b)]->BitType != eBitType::Obstacle)
                    continue;
                ++obstacles;
                anyObstacles[theme].insert(b);
                if (i == 0)
                    firstObstacles[theme].insert(b);
            }
            EXPECT_LT(obstacles, segments)
                << "game " << game << ", slice " << i << ": a ring of obstacles only";
        }
        w.game->StartNewGame();
        w.Frame();
    }
    // Each set holds distinct numbers below the segment count, so a size equal to that count means
    // that every segment was hit. A theme that came up in none of the 200 games gets an empty set
    // from the lookup and fails.
    for (std::size_t theme = 0; theme < w.tmpl->m_slicesThemes.size(); ++theme) {
        const auto segments = static_cast<std::size_t>(w.tmpl->m_slicesThemes[theme].SegmentsCount);
        EXPECT_EQ(firstObstacles[theme].size(), segments) << "theme " << theme;
        EXPECT_EQ(anyObstacles[theme].size(), segments) << "theme " << theme;
    }
}

TEST_F(TumblerTest, SlicesTakenDuringTheFeverLookComeInComboForm) {
    w.StartPlaying();
    w.game->SetCombo(true);
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->ComboMode(); }));
    for (const HelixSlice* slice : w.game->SlicesList())
        EXPECT_TRUE(InCombo(*slice));
    // The switch above changed the slices already standing in the tower. One added afterwards
    // comes from the pool and must take the fever form on its way in, so the test waits for the
    // list to grow and looks at its end.
    const std::size_t before = w.game->SlicesList().size();
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->SlicesList().size() > before; }));
    EXPECT_TRUE(InCombo(*w.game->LastSlice()));
}

}  // namespace
}  // namespace tumbler::test
