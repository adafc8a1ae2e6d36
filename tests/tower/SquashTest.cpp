// The sphere's squash and stretch: stretched by speed, flattened and lifted while the ball presses
// into the slice, and left alone while smashing or after the game.

#include <gtest/gtest.h>

#include "BallFixture.h"
#include "support/Approx.h"
#include "support/CaseName.h"
#include "tower/VeloticySquishAndSquash.h"

namespace tumbler {
namespace {

using test::kRegularRing;
using test::kStep;
using test::Near;

// The ball itself stands still (its component is off); the tests move its node by hand.
class Squash : public test::BallTest {
protected:
    void SetUp() override {
        Build({kRegularRing});
        ball->SetEnabled(false);
        sphere = bottom->Parent();
        squash = &sphere->AddComponent<VeloticySquishAndSquash>();
        squash->m_player = ball;
        squash->m_smashingActive = &smashing;
        Step();  // the first step measures from the origin
    }
    void MoveBall(float dy) {
        SceneNode& node = ball->Node();
        node.SetPosition(node.Position() + Vec3{0.0f, dy, 0.0f});
        Step();
    }

    SceneNode* sphere = nullptr;
    VeloticySquishAndSquash* squash = nullptr;
};

TEST_F(Squash, TheFirstStepMeasuresFromTheOriginAndStretchesFully) {
    EXPECT_TRUE(Near(sphere->LocalScale(), {1.5f, 3.5f, 1.5f}));
}

struct SpeedCase {
    const char* name;
    float speed;  // units per second
    Vec3 scale;
};

class SquashSpeed : public Squash, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SquashSpeed, StretchesBetweenTwentyAndFortyUnitsASecond) {
    for (float direction : {1.0f, -1.0f}) {
        MoveBall(direction * GetParam().speed * kStep);
        EXPECT_TRUE(Near(sphere->LocalScale(), GetParam().scale, 1e-3f)) << "direction " << direction;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SquashSpeed,
                         ::testing::Values(SpeedCase{"AtRest", 0.0f, {2.0f, 2.0f, 2.0f}},
                                           SpeedCase{"Twenty", 20.0f, {2.0f, 2.0f, 2.0f}},
                                           SpeedCase{"Thirty", 30.0f, {1.75f, 2.75f, 1.75f}},
                                           SpeedCase{"Forty", 40.0f, {1.5f, 3.5f, 1.5f}},
                                           SpeedCase{"Sixty", 60.0f, {1.5f, 3.5f, 1.5f}}),
                         test::ByCaseName());

// The ball rests 0.3 below the contact point (0, 0, -7): the sphere's bottom is 1.3 below it.
TEST_F(Squash, PressingIntoTheSliceFlattensTheSphereAndLiftsItsBottomOntoTheBall) {
    smashing.Value = true;  // gets there without a squash on the way
    ball->Node().SetPosition({0.0f, -0.3f, -7.0f});
    Step();
    smashing.Value = false;
    Step();
    const float progress = 1.3f / 1.6f;
    EXPECT_NEAR(squash->progress, progress, 1e-4f);
    EXPECT_NEAR(squash->total, 1.6f, 1e-4f);
    EXPECT_TRUE(Near(sphere->LocalScale(), Lerp(Vec3{2, 2, 2}, Vec3{3, 1, 3}, progress), 1e-4f));
    EXPECT_NEAR(bottom->Position().y, -0.3f, 1e-4f);
    EXPECT_GT(sphere->LocalPosition().y, 0.0f);
}

struct NoSquashCase {
    const char* name;
    bool smashing;
    bool over;
};

class NoSquash : public Squash, public ::testing::WithParamInterface<NoSquashCase> {};

TEST_P(NoSquash, LeavesTheSphereRoundAndInPlace) {
    smashing.Value = GetParam().smashing;
    game.over = GetParam().over;
    ball->Node().SetPosition({0.0f, -1.5f, -7.0f});
    Step();
    Step();
    EXPECT_EQ(sphere->LocalScale(), (Vec3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(sphere->LocalPosition(), Vec3::Zero());
    EXPECT_LT(bottom->Position().y, ball->ShadowPoint().y);
}

INSTANTIATE_TEST_SUITE_P(States, NoSquash,
                         ::testing::Values(NoSquashCase{"Smashing", true, false},
                                           NoSquashCase{"GameOver", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tumbler
