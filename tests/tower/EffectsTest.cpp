// The decorations: breakable objects and their pieces, background flakes, the side strips and the
// nodes that face the camera.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/Camera.h"
#include "platform/MeshCollider.h"
#include "platform/Physics.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "support/Approx.h"
#include "support/CaseName.h"
#include "tower/Breakable.h"
#include "tower/BreakableBit.h"
#include "tower/EasyGameCamera.h"
#include "tower/LookAtCamera.h"
#include "tower/Particle.h"
#include "tower/SideBackgrounds.h"

namespace tumbler {
namespace {

using test::Near;

constexpr float kStep = 0.02f;

// Three half-size pieces rest at world height 11, at x -1, 0 and 1, each turned 10 degrees further
// than the last. The heights and distances expected by the tests follow from this layout.
class BreakableTest : public ::testing::Test {
protected:
    BreakableTest() {
        object.SetPosition({0.0f, 10.0f, 0.0f});
        for (int i = 0; i < 3; ++i) {
            SceneNode& piece = world.CreateNode("Piece", &object);
            piece.SetLocalPosition({static_cast<float>(i) - 1.0f, 1.0f, 0.0f});
            piece.SetLocalEulerAngles({0.0f, 10.0f * static_cast<float>(i), 0.0f});
            piece.SetLocalScale(Vec3::One() * 0.5f);
        }
        collider = &object.AddComponent<MeshCollider>();
        breakable = &object.AddComponent<Breakable>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(kStep);
    }

    World world;
    // Members are initialised in declaration order, so the world must stay above the node created
    // from it.
    SceneNode& object = world.CreateNode("Breakable");
    MeshCollider* collider = nullptr;
    Breakable* breakable = nullptr;
};

TEST_F(BreakableTest, BeforeSetupItNeverHidesItselfAndAfterItEveryChildIsARestingPiece) {
    SceneNode& empty = world.CreateNode("Empty");
    Breakable& lonely = empty.AddComponent<Breakable>();
    Step();
    EXPECT_TRUE(empty.ActiveSelf());  // not set up: no check
    lonely.Setup();
    Step();
    EXPECT_FALSE(empty.ActiveSelf());  // set up without pieces: gone at once

    breakable->Setup();
    ASSERT_EQ(breakable->Children().size(), 3u);
    // The exact comparison after five steps works because disabled pieces are not moved at all,
    // not even by gravity.
    const Vec3 before = object.Child(1).Position();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(&breakable->Children()[i]->Node(), &object.Child(i));
        EXPECT_FALSE(breakable->Children()[i]->Enabled());
    }
    Step(5);
    EXPECT_EQ(object.Child(1).Position(), before);
    EXPECT_TRUE(object.ActiveSelf());
}

TEST_F(BreakableTest, ForceZeroLeavesEveryPieceStillAndTheColliderOff) {
    // Removed before Break, since a broken piece carries a gravity of its own in m_gravity.
    world.Service<Physics>().SetGravity(Vec3::Zero());
    breakable->Setup();
    breakable->Break({0.0f, 10.0f, 0.0f}, 0.0f);
    EXPECT_FALSE(collider->Enabled());
    Step(20);
    for (const BreakableBit* bit : breakable->Children()) {
        EXPECT_TRUE(bit->Enabled());
        EXPECT_EQ(bit->m_velocity, Vec3::Zero());
        // A loose piece's scale follows its height between m_minY and m_maxY and ignores its
        // resting 0.5. These have not moved from the top of that range, so they are at full scale.
        EXPECT_TRUE(Near(bit->Node().LocalScale(), Vec3::One()));
        EXPECT_TRUE(bit->Node().ActiveSelf());
    }
}

TEST_F(BreakableTest, WithoutGravityPiecesShrinkAsTheySinkButAreNeverHidden) {
    world.Service<Physics>().SetGravity(Vec3::Zero());
    breakable->Setup();
    BreakableBit& bit = *breakable->Children()[0];
    bit.Setup({0.0f, -50.0f, 0.0f}, Vec3::Zero(), -15.0f);  // 26 units to sink, 1 per step
    // Thirteen steps of 1 unit bring the piece from 11 to -2, halfway down the 26 units to -15,
    // hence a scale of 0.5.
    Step(13);
    EXPECT_NEAR(bit.Node().LocalScale().x, 0.5f, 1e-3f);
    // After 43 steps in all the piece is at about -32, far below its lowest height. The scale
    // stops at zero instead of turning negative, and with no gravity the piece stays active.
    Step(30);
    EXPECT_LT(bit.Node().Position().y, bit.m_minY);
    EXPECT_TRUE(bit.Node().ActiveSelf());
    EXPECT_EQ(bit.Node().LocalScale(), Vec3::Zero());
    EXPECT_TRUE(object.ActiveSelf());
}

TEST_F(BreakableTest, APieceExactlyAtItsLowestHeightIsShownAtScaleZeroAndBelowItIsHidden) {
    breakable->Setup();
    BreakableBit& bit = *breakable->Children()[0];
    bit.Node().SetPosition({0.0f, 0.0f, 0.0f});
    // One step at 50 units a second covers exactly 1 unit, from 0 to the lowest height of -1.
    // Hiding needs a height strictly below that, which the second step reaches.
    bit.Setup({0.0f, -50.0f, 0.0f}, Vec3::Zero(), -1.0f);
    Step();
    ASSERT_EQ(bit.Node().Position().y, -1.0f);
    EXPECT_TRUE(bit.Node().ActiveSelf());
    EXPECT_EQ(bit.Node().LocalScale(), Vec3::Zero());
    // The move uses the old speed of 50 and gravity then adds 0.1962. Applied the other way round,
    // gravity would carry the piece about 1.004 units and past the exact height asserted above.
    EXPECT_NEAR(bit.m_velocity.y, -50.0f - 9.81f * kStep, 1e-4f);  // gravity after the move
    Step();
    EXPECT_FALSE(bit.Node().ActiveSelf());
}

TEST_F(BreakableTest, BrokenPiecesFallSpinAndVanishThenTheObjectHidesAndResetMakesItWhole) {
    breakable->Setup();
    const Vec3 rest = object.Child(2).LocalPosition();
    const Quat restRotation = object.Child(2).LocalRotation();
    breakable->Break({0.0f, 10.0f, 0.0f}, 1.0f);
    for (const BreakableBit* bit : breakable->Children()) {
        // The lowest height is 25 below the break point at 10, and the highest is the height of 11
        // at which the pieces rested.
        EXPECT_EQ(bit->m_minY, -15.0f);
        EXPECT_EQ(bit->m_maxY, 11.0f);
        // Only the length of the spin is checked, which leaves its direction open.
        EXPECT_NEAR(bit->m_rotation.Length(), 90.0f, 1e-3f);
        EXPECT_EQ(bit->m_gravity, Physics::kDefaultGravity);
    }
    // Thrown away from the break point: on average 50 units a second, give or take 25.
    const Vec3 away = breakable->Children()[2]->m_velocity;
    // No step has run yet, so the piece is still at (1, 11, 0) and the direction away from the
    // break point is diagonal, about (0.71, 0.71, 0). The bound of 25 is the lower end of the
    // speed range.
    EXPECT_GT(Dot(away, (object.Child(2).Position() - Vec3{0, 10, 0}).Normalized()), 25.0f);
    // The limit of 2000 steps, 40 seconds, turns an object that never hides into a failed check
    // rather than an endless loop.
    for (int i = 0; i < 2000 && object.ActiveSelf(); ++i)
        Step();
    EXPECT_FALSE(object.ActiveSelf());
    // ActiveSelf is the piece's own flag, so this shows that each piece was hidden itself and not
    // merely through its parent.
    for (const BreakableBit* bit : breakable->Children())
        EXPECT_FALSE(bit->Node().ActiveSelf());

    breakable->Reset();
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_TRUE(collider->Enabled());
    for (const BreakableBit* bit : breakable->Children()) {
        EXPECT_TRUE(bit->Node().ActiveSelf());
        EXPECT_FALSE(bit->Enabled());
        EXPECT_EQ(bit->m_velocity, Vec3::Zero());
        EXPECT_EQ(bit->m_gravity, Vec3::Zero());
        // The fall overwrote the scale, so Reset has to bring back the resting 0.5 and not the
        // full scale of a loose piece.
        EXPECT_EQ(bit->Node().LocalScale(), Vec3::One() * 0.5f);
    }
    // Compared exactly: the rest pose must come back without any rounding left over from the
    // flight.
    EXPECT_EQ(object.Child(2).LocalPosition(), rest);
    EXPECT_EQ(object.Child(2).LocalRotation(), restRotation);
}

TEST_F(BreakableTest, ASecondSetupReusesThePieces) {
    breakable->Setup();
    breakable->Setup();
    std::vector<BreakableBit*> bits;
    // Counts the components on the nodes instead of the Children list, so a second bit added to
    // the same piece would show up.
    object.GetComponentsInChildren(bits, true);
    EXPECT_EQ(bits.size(), 3u);
}

struct HeightCase {
    const char* name;
    float cameraY;
};

class ParticleTest : public ::testing::TestWithParam<HeightCase> {
protected:
    World world;
    SceneNode& flake = world.CreateNode("Flake");
    Particle& particle = flake.AddComponent<Particle>();
};

TEST_P(ParticleTest, ResetPlacesTheFlakeFarBelowTheCameraAroundTheTowerAndSetsItDrifting) {
    const float cameraY = GetParam().cameraY;
    flake.SetPosition({1.0f, 2.0f, 3.0f});
    world.Step(kStep);
    EXPECT_EQ(flake.Position(), (Vec3{1.0f, 2.0f, 3.0f}));  // no speed until the first reset
    // Placement is random, so the bounds are checked over many resets, and ASSERT stops at the
    // first one outside them.
    for (int i = 0; i < 20; ++i) {
        particle.Reset(cameraY);
        const Vec3 p = flake.Position();
        ASSERT_GE(p.y, cameraY - 400.0f);
        ASSERT_LE(p.y, cameraY - 200.0f);
        const float radius = std::sqrt(p.x * p.x + p.z * p.z);
        ASSERT_GE(radius, 50.0f - 1e-3f);
        ASSERT_LE(radius, 100.0f + 1e-3f);
        // A turn about z leaves the forward axis where it was, so any tilt about x or y would show
        // here.
        ASSERT_TRUE(Near(flake.Forward(), Vec3::Forward()));  // turned about z only
        ASSERT_GE(particle.RotationSpeed(), -30.0f);
        ASSERT_LE(particle.RotationSpeed(), 30.0f);
        const Vec3 s = particle.Speed();
        ASSERT_TRUE(std::fabs(s.x) <= 1.0f && std::fabs(s.y) <= 1.0f && std::fabs(s.z) <= 1.0f);
    }
    const Vec3 start = flake.Position();
    const float spin = flake.EulerAngles().z;
    world.Step(kStep);  // a flake on its own moves itself
    EXPECT_TRUE(Near(flake.Position(), start + particle.Speed() * kStep, 1e-3f));
    // Shifting by 180 keeps a tiny error away from the wrap at 0 and 360. With a spin of 359.9 and
    // a step of 0.6 the flake ends at 0.5, and 0.5 - 359.9 - 0.6 + 180 is -180, which wraps to the
    // expected 180.
    EXPECT_NEAR(Repeat360(flake.EulerAngles().z - spin - particle.RotationSpeed() * kStep + 180.0f), 180.0f,
                1e-2f);
}

// A drift with the parent's placement taken once ends exactly where the world setters put the flake,
// under a parent that is moved, turned and scaled, frame after frame.
TEST(ParticleDrift, WithItsParentsPlacementEndsWhereTheWorldSettersPutIt) {
    World world;
    SceneNode& field = world.CreateNode("Flakes");
    field.SetLocalPlacement({3.0f, -7.5f, 2.0f}, Quat::Euler({10.0f, 35.0f, -20.0f}), {1.5f, 1.5f, 1.5f});
    SceneNode& a = world.CreateNode("A", &field);
    SceneNode& b = world.CreateNode("B", &field);
    Particle& fast = a.AddComponent<Particle>();
    Particle& plain = b.AddComponent<Particle>();
    world.Step(kStep);
    for (int round = 0; round < 3; ++round) {
        world.DecorRng().Seed(static_cast<std::uint64_t>(round + 5));
        fast.Reset(-100.0f * static_cast<float>(round));
        // The first Reset used up random numbers, so the generator is seeded again to give the
        // second flake the same draws.
        world.DecorRng().Seed(static_cast<std::uint64_t>(round + 5));
        plain.Reset(-100.0f * static_cast<float>(round));
        for (int i = 0; i < 50; ++i) {
            const Particle::ParentPlacement placement = Particle::PlacementOf(field);
            // The world is not stepped inside this loop, because an ordinary step would move both
            // flakes a second time.
            fast.Drift(kStep, world.Clock().FrameCount(), a.Position(), &placement);
            plain.Drift(kStep);
            // Exact equality is the point: both routes must agree to the last bit, or small
            // differences would build up over the frames.
            ASSERT_EQ(a.LocalPosition(), b.LocalPosition());
            ASSERT_EQ(a.LocalRotation(), b.LocalRotation());
            ASSERT_EQ(a.LocalScale(), b.LocalScale());
        }
    }
    // Guards against both flakes agreeing merely because neither ever left the origin.
    EXPECT_NE(a.LocalPosition(), Vec3::Zero());
}

// CaseName keeps capitals inside a word, so these names come through unchanged.
INSTANTIATE_TEST_SUITE_P(CameraHeights, ParticleTest,
                         ::testing::Values(HeightCase{"AtTheTop", 0.0f},
                                           HeightCase{"AThousandDown", -1000.0f}),
                         test::ByCaseName());

struct ScreenCase {
    const char* name;
    int width, height;
    float x;
};

class SideStrips : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(SideStrips, SitAtTheScreensEdgesForItsAspectRatio) {
    World world;
    world.Service<Screen>().Set(GetParam().width, GetParam().height);
    SceneNode& node = world.CreateNode("Sides");
    // Activated once both strips are assigned and the screen size is set.
    node.SetActive(false);
    auto& sides = node.AddComponent<SideBackgrounds>();
    sides.m_left = &world.CreateNode("Left", &node);
    sides.m_right = &world.CreateNode("Right", &node);
    // Starts off the axis in y and z, so the check below proves that the whole position is written
    // and not just x.
    sides.m_left->SetLocalPosition({0.0f, 4.0f, 1.0f});
    node.SetActive(true);
    world.Step(kStep);
    EXPECT_TRUE(Near(sides.m_left->LocalPosition(), {-GetParam().x, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(sides.m_right->LocalPosition(), {GetParam().x, 0.0f, 0.0f}));
}

// The offset is 15 at 9:16 and grows with the aspect ratio. The tablet's 0.75 is 4/3 of 0.5625,
// giving 20; landscape is 16/9 times 16/9 as wide, giving about 47.4.
INSTANTIATE_TEST_SUITE_P(Screens, SideStrips,
                         ::testing::Values(ScreenCase{"PhonePortrait", 1080, 1920, 15.0f},
                                           ScreenCase{"TabletPortrait", 1536, 2048, 20.0f},
                                           ScreenCase{"Landscape", 1920, 1080,
                                                      15.0f * 16.0f / 9.0f * 16.0f / 9.0f}),
                         test::ByCaseName());

TEST(LookAtCamera, TurnsToFaceTheGameCameraRigWithWorldUpKept) {
    World world;
    SceneNode& rig = world.CreateNode("Rig");
    // The test never hands the rig to LookAtCamera, which has to find it through this component.
    rig.AddComponent<EasyGameCamera>();
    rig.SetPosition({0.0f, 20.0f, -28.0f});
    SceneNode& node = world.CreateNode("Face");
    node.SetPosition({5.0f, -3.0f, 4.0f});
    node.AddComponent<LookAtCamera>();
    world.Step(kStep);
    const Vec3 toRig = (rig.Position() - node.Position()).Normalized();
    EXPECT_TRUE(Near(node.Forward(), toRig));
    // The forward direction alone leaves roll open; a right axis level with the ground rules it
    // out.
    EXPECT_NEAR(Dot(node.Rotation() * Vec3::Right(), Vec3::Up()), 0.0f, 1e-5f);  // no roll
    // Moving the rig shows that the facing is worked out again on a later step and not just once.
    rig.SetPosition({-10.0f, 0.0f, 0.0f});
    world.Step(kStep);
    EXPECT_TRUE(Near(node.Forward(), (rig.Position() - node.Position()).Normalized()));
}

}  // namespace
}  // namespace tumbler
