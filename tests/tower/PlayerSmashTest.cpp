// What a smash does at the top slice: an obstacle ends the game once and stops play, the fever
// turns obstacles into breaks, and a contact with no bit found below goes on as over a regular bit.

#include <gtest/gtest.h>

#include "BallFixture.h"

namespace tumbler {
namespace {

using test::kObstacleRing;
using test::kRegularRing;

class PlayerSmash : public test::BallTest {};

TEST_F(PlayerSmash, AnObstacleEndsTheGameWithOneCallAndNoPlayStepAfterIt) {
    Build({kObstacleRing, kRegularRing, kRegularRing});
    Assemble();
    smashing.Value = true;
    rig->SetPosition({0.0f, 30.0f, -28.0f});  // so that the follow has somewhere to go
    float rigBefore = rig->Position().y;
    ASSERT_TRUE(StepUntil([&] {
        if (!game.gameOvers.empty())
            return true;
        rigBefore = rig->Position().y;
        return false;
    }));
    ASSERT_EQ(game.gameOvers, std::vector<bool>{true});
    EXPECT_TRUE(game.clears.empty());
    EXPECT_EQ(rig->Position().y, rigBefore);  // no camera follow in the step that ended the game
    EXPECT_FALSE(shadow->ActiveSelf());
    EXPECT_TRUE(Off(*dust) && Off(*regular) && Off(*feverEmitter));
    EXPECT_TRUE(Playing("metal-car-trunk-hit"));

    const Vec3 where = ball->Node().Position();
    const float speed = ball->CurrentSpeed();
    Step(55);
    EXPECT_EQ(game.gameOvers.size(), 1u);
    EXPECT_EQ(ball->Node().Position(), where);
    EXPECT_EQ(ball->CurrentSpeed(), speed);
    EXPECT_FALSE(shadow->ActiveSelf());
    EXPECT_LT(rig->Position().y, rigBefore);    // the camera goes on easing towards its target
    EXPECT_EQ(ball->SpherePartsTimer(), 1.0f);  // burst within a second
}

struct ContactCase {
    const char* name;
    std::int32_t mask;
    bool fever;
    bool justPass;
};

class SmashContact : public PlayerSmash, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(SmashContact, ClearsTheTopSliceWithAPassOutsideTheFeverAndABreakDuringIt) {
    const ContactCase& c = GetParam();
    Build({c.mask, kRegularRing, kRegularRing});
    Assemble();
    fever.Value = c.fever;
    feverCounter.Value = c.fever ? 15.0f : 0.0f;
    smashing.Value = true;
    HelixSlice* top = tower[0];
    ASSERT_TRUE(StepUntil([&] { return !game.clears.empty(); }));
    EXPECT_EQ(game.clears, std::vector<bool>{c.justPass});
    EXPECT_TRUE(game.gameOvers.empty());
    EXPECT_EQ(game.GetTopSlice(), tower[1]);
    EXPECT_EQ(ball->CurrentSpeed(), 20.0f);  // still falling at smashing speed
    EXPECT_TRUE(top->Active());              // flying apart, not yet back in its pool
}

INSTANTIATE_TEST_SUITE_P(Bits, SmashContact,
                         ::testing::Values(ContactCase{"Regular", kRegularRing, false, true},
                                           ContactCase{"RegularInFever", kRegularRing, true, false},
                                           ContactCase{"ObstacleInFever", kObstacleRing, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The top slice has no bit showing, and nothing lies below it: the ray finds nothing.
class NoBitBelow : public PlayerSmash {
protected:
    void SetUp() override {
        Build({kObstacleRing});
        tower[0]->Reset();
    }
};

TEST_F(NoBitBelow, ASmashClearsTheSliceAsIfTheBitWereRegular) {
    Assemble();
    smashing.Value = true;
    ASSERT_TRUE(StepUntil([&] { return !game.clears.empty(); }));
    EXPECT_EQ(ball->ShadowObject(), nullptr);
    EXPECT_EQ(game.clears, std::vector<bool>{true});
    EXPECT_TRUE(game.gameOvers.empty());
    Step(5);  // no top slice left at all: the ball keeps falling
    EXPECT_GT(ball->CurrentSpeed(), 0.0f);
}

TEST_F(NoBitBelow, ABounceSoundsRegularAndLeavesItsSplatOnTheTopSlice) {
    Assemble();
    ASSERT_TRUE(StepUntil([&] { return ball->CurrentSpeed() < 0.0f; }));
    EXPECT_EQ(ball->ShadowObject(), nullptr);
    EXPECT_EQ(shadow->LocalScale(), Vec3::Zero());
    EXPECT_TRUE(Playing("soccer-ball-bounce-grass"));
    ASSERT_EQ(tower[0]->m_splats.size(), 1u);
    EXPECT_EQ(tower[0]->m_splats[0]->Node().Parent(), &tower[0]->Node());
}

}  // namespace
}  // namespace tumbler
