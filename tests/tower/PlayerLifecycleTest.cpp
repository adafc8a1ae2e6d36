// A game's start and end for the ball: the reset, the assembly by the music's time, the burst after
// the end, the music loop, and the ray that finds the bit below and places the shadow.

#include <gtest/gtest.h>

#include "BallFixture.h"
#include "platform/MeshCollider.h"
#include "support/Approx.h"
#include "support/CaseName.h"

namespace tumbler {
namespace {

using test::kRegularRing;
using test::Near;

// There is no shared SetUp: each test calls Build itself, since the number of rings differs and
// one test must set a hook before the ball is created.
class PlayerLifecycle : public test::BallTest {};

TEST_F(PlayerLifecycle, ResetPutsBallCameraFeverAndMusicBackToTheStartOfAGame) {
    Build({kRegularRing, kRegularRing});
    Assemble();
    Step(40);
    // Everything the reset covers is first moved off its starting value, so that a field it forgot
    // would fail below.
    smashing.Value = true;
    fever.Value = true;
    feverCounter.Value = 12.0f;
    Music().SetPitch(1.4f);
    Music().SetTime(50.0f);
    rig->SetPosition({3.0f, -40.0f, -28.0f});
    ball->Node().SetLocalScale(Vec3::One() * 0.2f);
    shadow->SetLocalScale(Vec3::One());

    ball->ResetPlayer();
    // Only the height of the rig goes back, from -40 to 20; the x of 3 and the z of -28 are kept,
    // and the camera point follows the rig.
    EXPECT_EQ(rig->Position(), (Vec3{3.0f, 20.0f, -28.0f}));
    EXPECT_EQ(ball->CameraPoint(), (Vec3{3.0f, 20.0f, -28.0f}));
    EXPECT_EQ(ball->Node().Position(), (Vec3{0.0f, 15.0f, -7.0f}));
    EXPECT_EQ(ball->Node().LocalScale(), Vec3::One());
    EXPECT_EQ(shadow->LocalScale(), Vec3::Zero());
    EXPECT_EQ(ball->ShadowPoint(), (Vec3{0.0f, 0.0f, -7.0f}));
    EXPECT_FALSE(smashing.Value);
    EXPECT_FALSE(fever.Value);
    EXPECT_EQ(feverCounter.Value, 0.0f);
    EXPECT_EQ(Music().Pitch(), 1.0f);
    EXPECT_EQ(Music().Time(), 0.0f);
    // A timer of 1 means fully burst, 0 means assembled, so a new game starts with the ball in
    // pieces.
    EXPECT_EQ(ball->SpherePartsTimer(), 1.0f);
    EXPECT_TRUE(Playing("slow-air-swoosh"));
}

TEST_F(PlayerLifecycle, PartsFlyOutUpwardsAndComeTogetherWithTheMusicsFirstHalfSecond) {
    Build({kRegularRing});
    std::vector<Vec3> rest;
    for (SceneNode* part : parts)
        rest.push_back(part->LocalPosition());
    Step();  // the parts are placed by the timer the step started with: fully burst
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A burst part sits 50 units from its rest place, so dividing by 50 leaves its direction,
        // which must have length 1 and never point down.
        const Vec3 out = (parts[i]->LocalPosition() - rest[i]) / 50.0f;
        EXPECT_NEAR(out.Length(), 1.0f, 1e-4f);
        EXPECT_GE(out.y, 0.0f);
        EXPECT_EQ(parts[i]->LocalScale(), Vec3::Zero());
    }
    for (int i = 0; i < 30; ++i) {
        // The time is read before the step because the step works from the music as it stood on
        // entry. At 0.1 s the timer is 1 - 2 * 0.1 = 0.8 and the glow 1.2 * 0.2 = 0.24; from 0.5 s
        // on the timer stays at 0. Thirty steps cover 0.6 s, enough to get there.
        const float music = Music().Time();
        Step();
        const float timer = std::max(1.0f - 2.0f * music, 0.0f);
        ASSERT_NEAR(ball->SpherePartsTimer(), timer, 1e-5f);
        ASSERT_TRUE(Near(glow->LocalScale(), Vec3::One() * 1.2f * (1.0f - timer), 1e-4f));
    }
    EXPECT_EQ(ball->SpherePartsTimer(), 0.0f);
    // The parts lag the timer by one step, so they reach their rest places only in the step after
    // it hits zero.
    Step();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(Near(parts[i]->LocalPosition(), rest[i]));
        EXPECT_TRUE(Near(parts[i]->LocalScale(), Vec3::One() * 100.0f));
        EXPECT_TRUE(test::SameRotation(parts[i]->LocalRotation(),
                                       Quat::Euler(0.0f, 30.0f * static_cast<float>(i), 0.0f)));
    }
}

// The timer climbs by 0.02 a step: 0.5 after 25 steps, 1 after 50. Small rounding errors are
// allowed on the way, and the one step more shows that it is capped at exactly 1, where the glow
// has shrunk to nothing.
TEST_F(PlayerLifecycle, AfterTheEndThePartsBurstWithinASecond) {
    Build({kRegularRing});
    Assemble();
    game.GameOver(true);
    for (int i = 1; i <= 50; ++i) {
        Step();
        ASSERT_NEAR(ball->SpherePartsTimer(), std::min(0.02f * static_cast<float>(i), 1.0f), 1e-4f);
    }
    Step();
    EXPECT_EQ(ball->SpherePartsTimer(), 1.0f);
    EXPECT_EQ(glow->LocalScale(), Vec3::Zero());
}

// The after field is the music time once the play step is done, before that same step's frame of
// playback is added.
struct MusicCase {
    const char* name;
    float time;
    float after;
};

class MusicLoop : public PlayerLifecycle, public ::testing::WithParamInterface<MusicCase> {};

// A time of 112.5 becomes 12.5 and, with the frame of 0.02 s, reads 12.52. The comparison is
// strict: exactly 112 plays on.
TEST_P(MusicLoop, PastOneHundredAndTwelveSecondsThePlayStepWindsTheMusicBackAHundred) {
    Build({kRegularRing});
    Assemble();
    Music().SetTime(GetParam().time);
    Step();  // the play step, then a frame of music at pitch 1
    EXPECT_NEAR(Music().Time(), GetParam().after + test::kStep, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Times, MusicLoop,
                         ::testing::Values(MusicCase{"PastTheEnd", 112.5f, 12.5f},
                                           MusicCase{"JustBefore", 111.9f, 111.9f},
                                           MusicCase{"AtTheEnd", 112.0f, 112.0f}),
                         test::ByCaseName());

// Winding back belongs to the play step, so with the level not ready the time just runs on past
// 112.5.
TEST_F(PlayerLifecycle, WithoutPlayTheMusicIsNotWoundBack) {
    Build({kRegularRing});
    Assemble();
    game.levelReady = false;
    Music().SetTime(112.5f);
    Step();
    EXPECT_GT(Music().Time(), 112.5f);
}

TEST_F(PlayerLifecycle, TheRayFindsTheBitBelowAndSizesTheShadowByTheHeight) {
    Build({kRegularRing, kRegularRing});
    Assemble();
    // The ball starts too high for the ray, so it has to fall before there is a bit to look at.
    ASSERT_TRUE(StepUntil([&] { return ball->ShadowObject() != nullptr; }));
    for (int i = 0; i < 10; ++i) {
        SceneNode* bit = ball->ShadowObject();
        ASSERT_NE(bit, nullptr);
        EXPECT_EQ(bit->Parent(), &tower[0]->Node());
        EXPECT_EQ(bit->Name(), "Regular");
        // The shadow lies 0.01 above the surface, so taking that off gives back the point the ray
        // hit, at the top slice's height of 0.
        const Vec3 hitPoint = shadow->Position() - Vec3{0.0f, 0.01f, 0.0f};
        EXPECT_NEAR(hitPoint.y, 0.0f, 1e-4f);
        const float height = BallY() - hitPoint.y;
        // The shadow shrinks as the ball rises: 1.6 wide at a height of 1, 0.8 at 6 and nothing at
        // 11.
        const float expected = Lerp(1.6f, 0.0f, (height - 1.0f) / 10.0f);
        EXPECT_NEAR(shadow->LocalScale().x, expected, 1e-4f);
        EXPECT_EQ(ball->ShadowPoint(), (Vec3{0.0f, 0.0f, -7.0f}));  // the top slice's height
        Step();
    }
}

TEST_F(PlayerLifecycle, OutOfTheRaysReachTheShadowVanishes) {
    Build({kRegularRing});
    Assemble();
    EXPECT_EQ(ball->ShadowObject(), nullptr);  // 15 above the slice, the ray reaches 12 below the ball
    EXPECT_EQ(shadow->LocalScale(), Vec3::Zero());
    // The shadow is hidden by its zero scale alone; its node stays active.
    EXPECT_TRUE(shadow->ActiveSelf());
}

TEST_F(PlayerLifecycle, CollidersOnTheBallShadowAndSplatsNeverStopTheRay) {
    // A collider of a bit's size on each of the ball's own nodes, right in the ray's way.
    beforeBallCreation = [&] {
        // The hook reads the tower when it runs inside Build, so the slices must exist by then,
        // before the ball does. It borrows the mesh of a real bit.
        auto mesh = tower[0]->Bits()[0]->MeshObject->GetComponent<MeshCollider>()->mesh;
        for (SceneNode* node : {shadow, parts[0], glow, splatTemplate})
            node->AddComponent<MeshCollider>(mesh);
    };
    Build({kRegularRing, kRegularRing});
    Assemble();
    for (int i = 0; i < 200; ++i) {
        Step();
        // Steps where the ray finds nothing are skipped; any hit must belong to the top slice, not
        // to one of the ball's own nodes.
        if (ball->ShadowObject() != nullptr) {
            ASSERT_EQ(ball->ShadowObject()->Parent()->GetComponent<HelixSlice>(), tower[0]) << "step " << i;
        }
    }
    // Without a bounce the loop could pass having seen no splat in the ray's way.
    EXPECT_FALSE(tower[0]->m_splats.empty());  // it bounced, splats and all
}

}  // namespace
}  // namespace tumbler
