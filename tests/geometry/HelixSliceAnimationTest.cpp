#include <gtest/gtest.h>

#include "SliceFixture.h"
#include "platform/SpriteDisplay.h"
#include "support/Approx.h"
#include "support/CaseName.h"

namespace tumbler {
namespace {

using test::Near;

// Frames of 1/8 s: the timer runs in exact steps (a pass adds 0.25, a break 0.125).
constexpr float kDt = 0.125f;

// A slice component on a bare node under a turning tower, with plain children standing in for its
// bits: the animation moves whatever children the slice node has.
class HelixSliceAnimation : public ::testing::Test {
protected:
    HelixSliceAnimation() {
        tower.SetLocalEulerAngles({0, 30, 0});
        slice.Node().SetParent(&tower, false);
        slice.Node().SetLocalPosition({0, -5, 0});
        slice.SetActive(true);
    }
    SceneNode& Child(Vec3 worldPosition) {
        SceneNode& c = world.CreateNode("Piece", &slice.Node());
        c.SetPosition(worldPosition);
        return c;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }

    World world;
    SceneNode& tower = world.CreateNode("Tower");
    HelixSlice& slice = world.CreateNode("Slice").AddComponent<HelixSlice>();
};

struct VelocityCase {
    const char* name;
    Vec3 position;
    Vec3 velocity;
};

class PassVelocity : public HelixSliceAnimation, public ::testing::WithParamInterface<VelocityCase> {};

TEST_P(PassVelocity, OutwardsAndAwayFromTheCamera) {
    const VelocityCase& c = GetParam();
    tower.SetLocalRotation(Quat::Identity());  // keeps x = 0 exactly 0 in world space
    SceneNode& piece = Child(c.position);
    slice.PassAnimation(0);
    Frames(1);
    EXPECT_TRUE(Near(piece.Position(), c.position + c.velocity * kDt, 1e-3f));
    Frames(1);
    EXPECT_TRUE(Near(piece.Position(), c.position + c.velocity * (2 * kDt), 1e-3f));  // no gravity in a pass
}

INSTANTIATE_TEST_SUITE_P(
    Sides, PassVelocity,
    ::testing::Values(VelocityCase{"BehindTheAxis", {2, -5, 1}, {10, 0, 5}},
                      VelocityCase{"OnTheAxis", {0, -5, 0}, {0, 0, 0}},
                      VelocityCase{
                          "InFrontAtXZeroWhoseSignIsPlus", {0, -5, -1}, {48.80421f, 9.71240f, -4.88042f}},
                      VelocityCase{"InFrontOnTheLeft", {-3, -5, -4}, {-40.57794f, 25.21314f, -14.75561f}},
                      VelocityCase{"InFrontOnTheRight", {4, -5, -0.5f}, {46.81877f, 16.97196f, -4.46714f}}),
    test::ByCaseName());

TEST_F(HelixSliceAnimation, PassShrinksForHalfASecondThenFreesTheSliceAFrameLater) {
    SceneNode& piece = Child({3, -5, 3});
    const Vec3 worldPosition = slice.Node().Position();
    const Quat worldRotation = slice.Node().Rotation();
    slice.PassAnimation(0);

    const float scales[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float s : scales) {
        Frames(1);
        EXPECT_EQ(piece.LocalScale(), (Vec3{s, s, s}));
        EXPECT_TRUE(slice.Active());
        EXPECT_TRUE(slice.Node().ActiveSelf());
    }
    EXPECT_EQ(slice.Node().Parent(), nullptr);
    EXPECT_TRUE(Near(slice.Node().Position(), worldPosition));
    EXPECT_TRUE(test::SameRotation(slice.Node().Rotation(), worldRotation));
    EXPECT_TRUE(test::SameRotation(piece.Rotation(), worldRotation));  // a pass does not spin

    Frames(1);  // the loop sees the timer at 1
    EXPECT_TRUE(slice.Active());
    Frames(1);
    EXPECT_FALSE(slice.Active());
    EXPECT_FALSE(slice.Node().ActiveSelf());
}

TEST_F(HelixSliceAnimation, PiecesAreTakenAtTheStart) {
    slice.PassAnimation(0);
    Frames(1);
    SceneNode& late = Child({5, -5, 5});
    Frames(2);
    EXPECT_TRUE(Near(late.Position(), {5, -5, 5}));
    EXPECT_EQ(late.LocalScale(), Vec3::One());
}

// One fly-apart at a time, in the slice's own buffers: a new one ends the one under way.
TEST_F(HelixSliceAnimation, ANewAnimationEndsTheOneUnderWay) {
    SceneNode& piece = Child({3, -5, 3});
    slice.BreakAnimation(0.25f);
    slice.PassAnimation(0);
    Frames(6);  // the pass is over; the break would have started flying after two frames
    EXPECT_FALSE(slice.Active());
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    EXPECT_EQ(piece.LocalScale(), Vec3::Zero());
}

TEST_F(HelixSliceAnimation, BreakWaitsItsDelayLastsASecondAndFallsWhileSpinning) {
    SceneNode& piece = Child({1, -5, 2});
    slice.BreakAnimation(0.25f);
    Frames(1);
    EXPECT_EQ(slice.Node().Parent(), &tower);
    EXPECT_EQ(piece.LocalScale(), Vec3::One());

    const Vec3 p0 = piece.Position();
    const Quat r0 = piece.Rotation();
    Frames(1);  // the delay is over: first step
    EXPECT_EQ(slice.Node().Parent(), nullptr);
    const Vec3 p1 = piece.Position();
    Frames(1);
    const Vec3 p2 = piece.Position();
    const Vec3 v = (p1 - p0) / kDt;
    // (4 x, 10, 0.5 z) x 2 r1 + (0, r2, 0) with r1 in [1, 3] and r2 in [0, 2].
    const float r1 = v.z / (0.5f * 2.0f * 2.0f);
    EXPECT_NEAR(v.x, 8.0f * r1, 1e-3f);
    EXPECT_GE(r1, 1.0f - 1e-4f);
    EXPECT_LE(r1, 3.0f + 1e-4f);
    const float r2 = v.y - 20.0f * r1;
    EXPECT_GE(r2, -1e-3f);
    EXPECT_LE(r2, 2.0f + 1e-3f);
    // The second step moves with the velocity less 10 x dt.
    EXPECT_TRUE(Near((p2 - p1) / kDt, v + Vec3{0, -10 * kDt, 0}, 1e-3f));
    EXPECT_GT(Angle(piece.Rotation(), r0), 0.01f);
    EXPECT_EQ(piece.LocalScale(), (Vec3{0.75f, 0.75f, 0.75f}));

    Frames(6);  // timer at 1 after eight steps
    EXPECT_EQ(piece.LocalScale(), Vec3::Zero());
    Frames(1);
    EXPECT_TRUE(slice.Active());
    Frames(1);
    EXPECT_FALSE(slice.Active());
    EXPECT_FALSE(slice.Node().ActiveSelf());
}

TEST_F(HelixSliceAnimation, SplatsFadeWhileTheSliceIsShownAndNeverBelowZero) {
    SceneNode& splatNode = Child({0, -5, -7});
    auto& sprite = splatNode.AddComponent<SpriteDisplay>();
    sprite.tint = ColorF{1, 1, 1, 0.5f};
    slice.AddSplat(splatNode);
    ASSERT_EQ(slice.m_splats.size(), 1u);

    Frames(4);  // 0.3 per second for half a second
    EXPECT_NEAR(sprite.tint.a, 0.35f, 1e-5f);
    slice.Node().SetActive(false);
    Frames(4);
    EXPECT_NEAR(sprite.tint.a, 0.35f, 1e-5f);
    slice.Node().SetActive(true);
    Frames(16);
    EXPECT_EQ(sprite.tint.a, 0.0f);
}

class HelixSliceReset : public test::SliceTest {};

TEST_F(HelixSliceReset, AfterAnAnimationEveryBitIsBackHiddenAndTheSplatsAreGone) {
    HelixSlice& slice = MakeSlice(8, 2);
    slice.Setup(0, 0, 0);
    slice.SaveDefaultTransforms();
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    for (const auto& b : slice.Bits()) {
        positions.push_back(b->MeshObject->LocalPosition());
        rotations.push_back(b->MeshObject->LocalRotation());
    }
    SceneNode& splat = world.CreateNode("Splat", &slice.Node());
    splat.AddComponent<SpriteDisplay>();
    slice.AddSplat(splat);
    slice.SetActive(true);

    slice.BreakAnimation(0);
    for (int i = 0; i < 40 && slice.Active(); ++i)
        world.Step(0.1f);
    ASSERT_FALSE(slice.Active());

    slice.Reset();
    EXPECT_TRUE(slice.m_splats.empty());
    EXPECT_TRUE(splat.IsDestroyed());
    EXPECT_EQ(slice.Node().ChildCount(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const SceneNode& bit = *slice.Bits()[i]->MeshObject;
        EXPECT_EQ(bit.LocalPosition(), positions[i]);
        EXPECT_EQ(bit.LocalRotation(), rotations[i]);
        EXPECT_EQ(bit.LocalScale(), Vec3::One());
        EXPECT_FALSE(bit.ActiveSelf());
        EXPECT_EQ(slice.BitsTypes()[i], eBitType::None);
    }
    // Back in use: placed and typed again.
    slice.Node().SetActive(true);
    slice.Setup(3, 0, 1);
    EXPECT_TRUE(slice.Bits()[0]->MeshObject->ActiveSelf());
    EXPECT_EQ(slice.Bits()[0]->MeshObject->Name(), "Obstacle");
    world.Step(0.1f);
}

}  // namespace
}  // namespace tumbler
