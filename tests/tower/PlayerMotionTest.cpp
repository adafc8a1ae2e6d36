// The ball's fall, bounce and smash speeds, and the camera that follows it down and never back up.

#include <gtest/gtest.h>

#include <algorithm>

#include "BallFixture.h"
#include "support/CaseName.h"

namespace tumbler {
namespace {

using test::kRegularRing;
using test::kStep;

class PlayerMotion : public test::BallTest {
protected:
    // Twelve regular slices leave no obstacle to end the game, and enough tower for the long smash
    // of the last test.
    void SetUp() override { Build(std::vector<std::int32_t>(12, kRegularRing)); }
    // Speed counts downwards, so a negative value means the ball is rising; this holds for the
    // whole rise, not just the step of contact.
    bool Bounced() const { return ball->CurrentSpeed() < 0.0f; }
};

TEST_F(PlayerMotion, WaitsWholeAtFifteenUntilTheMusicHasRunHalfASecond) {
    const float start = BallY();
    Step(10);
    EXPECT_GT(ball->SpherePartsTimer(), 0.0f);
    EXPECT_EQ(BallY(), start);
    EXPECT_EQ(ball->CurrentSpeed(), 0.0f);
}

TEST_F(PlayerMotion, FallsFromRestGainingSpeedUpToTwentySoAtMostFortyUnitsASecond) {
    Assemble();
    // Assemble() already leaves the ball at 2.4. Each step adds 2.4 before it moves the ball, so
    // the first drop here is 2 * 4.8 * 0.02 = 0.192. The ninth value, 21.6, is the first one
    // capped to 20.
    float speed = 2.4f;  // 120 per second over the first step
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(ball->CurrentSpeed(), std::min(speed, 20.0f), 1e-4f) << "step " << i;
        const float before = BallY();
        Step();
        speed += 2.4f;
        EXPECT_NEAR(before - BallY(), 2.0f * std::min(speed, 20.0f) * kStep, 1e-4f);
    }
    EXPECT_EQ(ball->CurrentSpeed(), 20.0f);
}

TEST_F(PlayerMotion, BounceRisesAboutSevenAndAHalfAboveTheContactPointAndFallsBack) {
    Assemble();
    ASSERT_TRUE(StepUntil([&] { return Bounced(); }));
    const float contact = BallY();
    EXPECT_EQ(contact, 0.0f);  // the top slice's height
    EXPECT_EQ(ball->CurrentSpeed(), -30.0f);
    float apex = contact;
    int rising = 0;
    // The count of 100 ends the loop if the speed never turns. From -30, gaining 2.4 a step, 12
    // steps leave -1.2 and the 13th gives +1.2, so the rise lasts 0.26 s.
    while (ball->CurrentSpeed() < 0.0f && rising < 100) {
        Step();
        apex = std::max(apex, BallY());
        ++rising;
    }
    EXPECT_NEAR(static_cast<float>(rising) * kStep, 0.25f, kStep);
    // Moving in whole steps after the speed has changed loses some height: the 12 rising steps add
    // up to 6.91 instead of 7.5, hence the wide tolerance.
    EXPECT_NEAR(apex - contact, 7.5f, 0.7f);
    ASSERT_TRUE(StepUntil([&] { return Bounced(); }));
    EXPECT_EQ(BallY(), contact);
    EXPECT_TRUE(game.clears.empty());
}

struct PitchCase {
    const char* name;
    float pitch;
};

class SmashPitch : public PlayerMotion, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(SmashPitch, PressingWhileRisingDropsAtOnceAtTwentyTimesTheMusicPitch) {
    const float pitch = GetParam().pitch;
    Assemble();
    ASSERT_TRUE(StepUntil([&] { return Bounced(); }));
    // Three steps bring the speed from -30 to -22.8, so the press comes well inside the rise.
    Step(3);
    ASSERT_LT(ball->CurrentSpeed(), 0.0f);
    Music().SetPitch(pitch);
    smashing.Value = true;
    for (int i = 0; i < 3; ++i) {
        const float before = BallY();
        Step();
        EXPECT_FLOAT_EQ(ball->CurrentSpeed(), 20.0f * pitch);  // no acceleration
        EXPECT_NEAR(before - BallY(), 40.0f * pitch * kStep, 1e-4f);
    }
}

// A pitch of 1 alone would pass even if the music were ignored; 1.3 must give a speed of 26 and a
// drop of 1.04 a step.
INSTANTIATE_TEST_SUITE_P(Pitches, SmashPitch,
                         ::testing::Values(PitchCase{"FirstZone", 1.0f}, PitchCase{"FasterMusic", 1.3f}),
                         test::ByCaseName());

TEST_F(PlayerMotion, SmashingShakesTheCameraHarderOutsideTheFever) {
    Assemble();
    const EasyGameCamera& camera = *EasyGameCamera::Instance();
    smashing.Value = true;
    Step();
    // Outside the fever the shake is small and quick (0.25 at 15), during it wide and slow (0.5 at
    // 5). Comparing lengths leaves the split between the axes free.
    EXPECT_NEAR(camera.ShakeStrength().Length(), 0.25f, 1e-5f);
    EXPECT_NEAR(camera.ShakeFrequency().Length(), 15.0f, 1e-4f);
    fever.Value = true;
    feverCounter.Value = 10.0f;
    Step();
    EXPECT_NEAR(camera.ShakeStrength().Length(), 0.5f, 1e-5f);
    EXPECT_NEAR(camera.ShakeFrequency().Length(), 5.0f, 1e-4f);
    smashing.Value = false;
    Step();
    EXPECT_EQ(camera.ShakeStrength(), Vec3::Zero());
    EXPECT_EQ(camera.ShakeFrequency(), Vec3::Zero());
}

TEST_F(PlayerMotion, CameraFollowsTheSmashDownAndNeverRisesAgain) {
    Assemble();
    smashing.Value = true;
    float rigY = rig->Position().y;
    float targetY = ball->CameraPoint().y;
    bool released = false;
    int bounces = 0;
    for (int i = 0; i < 300 && bounces < 2; ++i) {
        // Below -21 the camera target, 20 above the lowest ball height, has gone under zero, which
        // the check after the loop relies on.
        if (!released && BallY() < -21.0f) {
            smashing.Value = false;
            released = true;
        }
        // A rise spans many steps, so only the change from falling to rising counts as a bounce.
        const bool wasRising = Bounced();
        Step();
        if (!wasRising && Bounced())
            ++bounces;
        ASSERT_LE(rig->Position().y, rigY) << "step " << i;
        ASSERT_LE(ball->CameraPoint().y, targetY) << "step " << i;
        rigY = rig->Position().y;
        targetY = ball->CameraPoint().y;
    }
    EXPECT_EQ(bounces, 2);
    EXPECT_GE(game.clears.size(), 9u);
    // The ball bounced on a slice below -20: the target stays at the lowest ball height + 20.
    EXPECT_LT(targetY, 0.0f);
    EXPECT_NEAR(targetY, game.GetTopSlice()->Node().Position().y + 20.0f, 0.8f);
    EXPECT_EQ(rig->Position().x, 0.0f);
    EXPECT_EQ(rig->Position().z, -28.0f);
}

}  // namespace
}  // namespace tumbler
