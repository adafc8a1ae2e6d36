// The splat a bounce leaves: where it lies, its random turn and mirroring, and the pool that keeps
// splats coming back instead of cloning new ones.

#include <gtest/gtest.h>

#include <cmath>

#include "AllocationCounter.h"
#include "BallFixture.h"
#include "support/Approx.h"

namespace tumbler {
namespace {

using test::kRegularRing;
using test::kSpriteScale;
using test::Near;

class PlayerSplat : public test::BallTest {
protected:
    void SetUp() override { Build({kRegularRing, kRegularRing, kRegularRing}); }
    // Steps to the next bounce.
    void NextBounce() {
        ASSERT_TRUE(StepUntil([&] { return ball->CurrentSpeed() >= 0.0f; }));
        ASSERT_TRUE(StepUntil([&] { return ball->CurrentSpeed() < 0.0f; }));
    }
};

TEST_F(PlayerSplat, ABounceLeavesAShownSplatOnTheSliceJustAboveTheContactPoint) {
    Assemble();
    NextBounce();
    HelixSlice& top = *tower[0];
    ASSERT_EQ(top.m_splats.size(), 1u);
    SceneNode& splat = top.m_splats[0]->Node();
    EXPECT_EQ(splat.Parent(), &top.Node());
    EXPECT_TRUE(splat.ActiveInHierarchy());
    EXPECT_TRUE(Near(splat.Position(), Vec3{0.0f, 0.01f, -7.0f}));
    EXPECT_NEAR(splat.LocalEulerAngles().x, 270.0f, 1e-3f);  // lying flat, facing up
    EXPECT_GT(top.m_splats[0]->tint.a, 0.99f);               // one frame of fading
}

TEST_F(PlayerSplat, EachSplatIsMirroredAtRandomOnXAndYAndKeepsTheTemplatesSize) {
    Assemble();
    bool flippedX = false, flippedY = false, plainX = false, plainY = false;
    for (int i = 0; i < 16; ++i) {
        NextBounce();
        const Vec3 s = tower[0]->m_splats.back()->Node().LocalScale();
        ASSERT_NEAR(std::fabs(s.x), kSpriteScale, 1e-5f);
        ASSERT_NEAR(std::fabs(s.y), kSpriteScale, 1e-5f);
        ASSERT_NEAR(s.z, kSpriteScale, 1e-5f);
        (s.x < 0 ? flippedX : plainX) = true;
        (s.y < 0 ? flippedY : plainY) = true;
    }
    EXPECT_TRUE(flippedX && plainX && flippedY && plainY);
}

TEST_F(PlayerSplat, FadedSplatsOnTheTopSliceAreUsedAgainRatherThanCloned) {
    Assemble();
    const std::size_t clones = ball->Splats().CloneCount();
    EXPECT_EQ(clones, SplatPool::kPerTemplate);
    const std::size_t nodes = world.NodeCount();
    for (int i = 0; i < 30; ++i)  // about 15 s of bouncing: every splat fades out more than once
        NextBounce();
    EXPECT_EQ(ball->Splats().CloneCount(), clones);
    EXPECT_EQ(world.NodeCount(), nodes);
    EXPECT_LE(tower[0]->m_splats.size(), clones);
    EXPECT_GT(tower[0]->m_splats.back()->tint.a, 0.99f);  // a used one comes back opaque
}

// Bouncing faster than splats fade: once every splat is out, the one laid longest ago is taken off
// the slice and laid again, so play never clones nor grows the slice's lists.
TEST_F(PlayerSplat, WithEverySplatOutTheOldestIsLaidAgainAndNothingIsAllocated) {
    Assemble();
    HelixSlice& top = *tower[0];
    top.ReserveSplats(SplatPool::kPerTemplate);
    auto bounceUnfaded = [&] {
        NextBounce();
        for (SpriteDisplay* s : top.m_splats)
            s->tint.a = 1.0f;  // none fades: none is free again on its own
    };
    for (std::size_t i = 0; i < SplatPool::kPerTemplate; ++i)
        bounceUnfaded();
    ASSERT_EQ(top.m_splats.size(), SplatPool::kPerTemplate);
    const SpriteDisplay* oldest = top.m_splats.front();
    const SpriteDisplay* second = top.m_splats[1];
    const long made = test::AllocationsIn([&] {
        for (int i = 0; i < 3; ++i)
            bounceUnfaded();
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(ball->Splats().CloneCount(), SplatPool::kPerTemplate);
    EXPECT_EQ(top.m_splats.size(), SplatPool::kPerTemplate);
    EXPECT_EQ(top.m_splats[top.m_splats.size() - 3], oldest) << "the oldest went first";
    EXPECT_EQ(top.m_splats[top.m_splats.size() - 2], second);
}

TEST_F(PlayerSplat, SplatsComeBackFromASliceThatLeftTheTowerBeforeItIsUsedAgain) {
    Assemble();
    NextBounce();
    NextBounce();
    HelixSlice& first = *tower[0];
    ASSERT_EQ(first.m_splats.size(), 2u);
    smashing.Value = true;
    ASSERT_TRUE(StepUntil([&] { return !first.Active(); }));  // passed, flown apart, back in its pool
    EXPECT_TRUE(first.m_splats.empty());
    EXPECT_EQ(ball->Splats().ParkedCount(), SplatPool::kPerTemplate);
    first.Reset();  // re-use by the tower: destroys whatever splats it still lists
    Step();
    EXPECT_EQ(ball->Splats().CloneCount(), SplatPool::kPerTemplate);
}

TEST_F(PlayerSplat, ASplatDestroyedByItsSliceIsForgottenAndReplaced) {
    Assemble();
    NextBounce();
    tower[0]->Reset();
    Step();
    EXPECT_EQ(ball->Splats().CloneCount(), SplatPool::kPerTemplate - 1);
    for (int i = 0; i < 10; ++i)
        NextBounce();
    EXPECT_FALSE(tower[0]->m_splats.empty());
}

}  // namespace
}  // namespace tumbler
