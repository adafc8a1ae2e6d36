#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "TumblerWorld.h"
#include "game/TumblerObstacleMask.h"
#include "platform/MeshDisplay.h"

namespace tumbler::test {
namespace {

std::string SliceName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "Slice%03d", index);
    return name;
}

bool InCombo(const HelixSlice& slice) {
    return std::all_of(slice.Bits().begin(), slice.Bits().end(),
                       [](const auto& bit) { return bit->MeshObject->Name().rfind("Combo", 0) == 0; });
}

TEST_F(TumblerTest, InitBuildsEveryPoolOnceAndTheBackgroundUnderTheCamera) {
    w.tmpl->m_slicesPoolSize = 30;
    w.Start();
    const Tumbler& game = *w.game;
    ASSERT_EQ(game.SlicesPools().size(), 2u);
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
    EXPECT_NEAR(list[0]->Node().LocalScale().x, 0.4f, 1e-4f);
    EXPECT_NEAR(list[1]->Node().LocalScale().y, 0.2f, 1e-4f);
    EXPECT_NEAR(list[2]->Node().LocalScale().z, 0.0f, 1e-4f);
    const std::vector<HelixSlice*> start(list.begin(), list.end());
    w.Frames(70);  // 1.5 s: slice 22 is full from 1.35 s
    for (const HelixSlice* slice : start)
        EXPECT_EQ(slice->Node().LocalScale(), Vec3::One());
}

TEST_F(TumblerTest, TheTowerGrowsOneSliceAFrameToSeventyUnitsBelowTheBall) {
    w.StartPlaying();
    std::size_t previous = w.game->SlicesList().size();
    ASSERT_TRUE(w.FramesUntil([&] {
        const std::size_t now = w.game->SlicesList().size();
        EXPECT_LE(now, previous + 1) << "more than one slice in a frame";
        previous = now;
        return w.BallY() < 1.0f;
    }));
    w.Frames(3);
    const HelixSlice& last = *w.game->LastSlice();
    EXPECT_LE(last.Node().Position().y, w.BallY() - Tumbler::m_firstToLastDistance);
    EXPECT_GT(last.Node().Position().y, w.BallY() - Tumbler::m_firstToLastDistance - 2.5f);
    EXPECT_GT(w.game->SlicesList().size(), 23u);
}

TEST_F(TumblerTest, AnExhaustedPoolIsRetriedOnTheFrameAfterASliceReturns) {
    w.tmpl->m_slicesPoolSize = 23;
    w.StartPlaying();
    w.UntilBouncing();
    ASSERT_EQ(w.game->SlicesList().size(), 23u) << "the ball wants more slices than the pool holds";
    w.RetypeTower(0);
    w.UntilRising();
    HelixSlice* cleared = w.game->SlicesList().front();
    w.Tap();
    ASSERT_TRUE(w.FramesUntil([&] { return w.Count("ClearTopSlice") == 1; }));
    ASSERT_TRUE(w.FramesUntil([&] { return !cleared->Active(); }));
    EXPECT_EQ(w.game->SlicesList().size(), 22u);
    w.Frame();
    EXPECT_EQ(w.game->SlicesList().size(), 23u);
    EXPECT_EQ(w.game->LastSlice(), cleared);
    EXPECT_EQ(cleared->Node().Name(), SliceName(23));
}

TEST_F(TumblerTest, SlicesTakenDuringTheFeverLookComeInComboForm) {
    w.StartPlaying();
    w.game->SetCombo(true);
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->ComboMode(); }));
    for (const HelixSlice* slice : w.game->SlicesList())
        EXPECT_TRUE(InCombo(*slice));
    const std::size_t before = w.game->SlicesList().size();
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->SlicesList().size() > before; }));
    EXPECT_TRUE(InCombo(*w.game->LastSlice()));
}

}  // namespace
}  // namespace tumbler::test
