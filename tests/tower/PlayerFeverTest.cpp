// The fever counter: the 21st cleared slice starts the fever, the decay ends it, and the particle
// emitters and the game's combo look follow.

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "BallFixture.h"
#include "support/CaseName.h"
#include "tower/BoolValue.h"
#include "tower/IntS.h"

namespace tumbler {
namespace {

using test::kRegularRing;

// The shared value cells start false and zero, with the value types of the data model: a ball starts
// out of the fever, not smashing, with its counter at zero.
static_assert(!BoolS{}.Value && !BoolValue{}.Value && IntS{}.Value == 0 && FloatS{}.Value == 0.0f);
// The exact type matters: a cell widened to double or narrowed to a smaller integer would still
// compare equal to zero above, so these lines stop the build instead.
static_assert(std::is_same_v<decltype(BoolS::Value), bool>);
static_assert(std::is_same_v<decltype(BoolValue::Value), bool>);
static_assert(std::is_same_v<decltype(IntS::Value), std::int32_t>);
static_assert(std::is_same_v<decltype(FloatS::Value), float>);

class PlayerFever : public test::BallTest {
protected:
    // Two rings and no assembly. Tests that call the ball directly run on this alone; those that
    // need time to pass call Assemble first.
    void SetUp() override { Build({kRegularRing, kRegularRing}); }
};

// No step runs between the calls, so no decay eats into the counter and it stays a whole number:
// 20 calls give exactly 20.0, the 21st gives 21.0.
TEST_F(PlayerFever, TheTwentyFirstClearedSliceStartsTheFeverAndTheTwentiethDoesNot) {
    EXPECT_EQ(feverCounter.Value, 0.0f);
    EXPECT_FALSE(fever.Value);
    EXPECT_FALSE(smashing.Value);
    for (int i = 0; i < 20; ++i)
        ball->ClearedSlice();
    EXPECT_EQ(feverCounter.Value, 20.0f);
    EXPECT_FALSE(fever.Value);
    EXPECT_TRUE(game.combos.empty());

    ball->ClearedSlice();
    EXPECT_EQ(feverCounter.Value, 21.0f);
    EXPECT_TRUE(fever.Value);
    // The game keeps one entry for each combo change it is told of, so a single true means the
    // start was reported once and no end followed.
    EXPECT_EQ(game.combos, std::vector<bool>{true});
    // The same emitter state as index 2 of SetParticles below.
    EXPECT_TRUE(On(*dust) && Off(*regular) && On(*feverEmitter));

    // Held at 21, the counter sets a fixed length for the fever; clearing more slices cannot
    // stretch it.
    ball->ClearedSlice();  // the fever does not raise the counter
    EXPECT_EQ(feverCounter.Value, 21.0f);
    EXPECT_EQ(game.combos.size(), 1u);
}

// The limit is a strict comparison on the float, not a count of slices: 19 + 1 = 20 stays out,
// while 19.5 + 1 = 20.5 is enough without ever reaching 21.
TEST_F(PlayerFever, ACounterOfExactlyTwentyIsNoFever) {
    feverCounter.Value = 19.0f;
    ball->ClearedSlice();
    EXPECT_EQ(feverCounter.Value, 20.0f);
    EXPECT_FALSE(fever.Value);
    feverCounter.Value = 19.5f;
    ball->ClearedSlice();
    EXPECT_TRUE(fever.Value);
}

struct ComboCase {
    const char* name;
    bool fever;
    float counter;
    float combo;
};

class CurrentCombo : public PlayerFever, public ::testing::WithParamInterface<ComboCase> {};

// During the fever the counter runs down but the combo must keep climbing, so it is mirrored
// around 20: a counter of 21 reads 40 - 21 = 19, and 3 reads 40 - 3 = 37. Both cells are set by
// hand and no step runs, so nothing decays before the reading.
TEST_P(CurrentCombo, IsTheCounterOrFortyLessTheCounterDuringTheFever) {
    fever.Value = GetParam().fever;
    feverCounter.Value = GetParam().counter;
    EXPECT_FLOAT_EQ(ball->CurrentCombo(), GetParam().combo);
}

INSTANTIATE_TEST_SUITE_P(Counters, CurrentCombo,
                         ::testing::Values(ComboCase{"NoStreak", false, 0.0f, 0.0f},
                                           ComboCase{"AStreak", false, 12.5f, 12.5f},
                                           ComboCase{"FeverJustLit", true, 21.0f, 19.0f},
                                           ComboCase{"FeverNearlyOut", true, 3.0f, 37.0f}),
                         test::ByCaseName());

// A counter of 21 falling by 6.6666665 a second lasts 21 / 6.6666665 = 3.15 s. The end can only
// fall on a whole step, hence the tolerance of 0.03.
TEST_F(PlayerFever, AFeverFromTwentyOneLastsAboutThreeSecondsThenEndsItself) {
    Assemble();
    for (int i = 0; i < 21; ++i)
        ball->ClearedSlice();
    ASSERT_TRUE(fever.Value);
    int steps = 0;
    // The cap of 400 steps turns a fever that never ends into a failed check rather than a hang.
    while (fever.Value && steps < 400) {
        const float before = feverCounter.Value;
        Step();
        ++steps;
        // The step that ends the fever is left out, because it takes only what remains above zero
        // and so less than a full step's decay.
        if (fever.Value) {
            ASSERT_NEAR(before - feverCounter.Value, 6.6666665f * test::kStep, 1e-4f);
        }
    }
    EXPECT_NEAR(static_cast<float>(steps) * test::kStep, 3.15f, 0.03f);
    EXPECT_EQ(feverCounter.Value, 0.0f);
    // One true for the start and one false for the end; a repeat of either would show up here.
    EXPECT_EQ(game.combos, (std::vector<bool>{true, false}));
    EXPECT_TRUE(On(*dust) && On(*regular) && Off(*feverEmitter));
}

// Ten steps of 0.02 s take 10 * 0.02 * 2 = 0.4, leaving 0.1. The next ten would take 0.4 again, so
// the counter has to stop at zero. Reaching zero outside a fever reports no combo change.
TEST_F(PlayerFever, OutsideTheFeverTheCounterDecaysByTwoASecondDownToZero) {
    Assemble();
    feverCounter.Value = 0.5f;
    Step(10);
    EXPECT_NEAR(feverCounter.Value, 0.1f, 1e-4f);
    Step(10);
    EXPECT_EQ(feverCounter.Value, 0.0f);
    EXPECT_TRUE(game.combos.empty());
}

struct ParticlesCase {
    const char* name;
    int index;
    bool dust, regular, fever;
};

class SetParticles : public PlayerFever, public ::testing::WithParamInterface<ParticlesCase> {};

// Each index is tried from all three known states, so the result cannot depend on what was on
// before. An index outside 0 to 2 must leave the emitters as they were; the flags in those rows
// are not read.
TEST_P(SetParticles, SwitchesTheEmittersByTheTable) {
    const ParticlesCase& c = GetParam();
    for (int from : {0, 1, 2}) {
        ball->SetParticles(from);
        const bool was[3] = {On(*dust), On(*regular), On(*feverEmitter)};
        ball->SetParticles(c.index);
        const bool unknown = c.index < 0 || c.index > 2;
        EXPECT_EQ(On(*dust), unknown ? was[0] : c.dust) << "from " << from;
        EXPECT_EQ(On(*regular), unknown ? was[1] : c.regular) << "from " << from;
        EXPECT_EQ(On(*feverEmitter), unknown ? was[2] : c.fever) << "from " << from;
        // On and Off are separate questions about an emitter, so this rules out a state where both
        // or neither hold.
        EXPECT_EQ(Off(*dust), !On(*dust));
        EXPECT_EQ(Off(*feverEmitter), !On(*feverEmitter));
    }
}

INSTANTIATE_TEST_SUITE_P(Indices, SetParticles,
                         ::testing::Values(ParticlesCase{"NoneAtZero", 0, false, false, false},
                                           ParticlesCase{"RegularAtOne", 1, true, true, false},
                                           ParticlesCase{"FeverAtTwo", 2, true, false, true},
                                           ParticlesCase{"UnknownThree", 3, false, false, false},
                                           ParticlesCase{"UnknownMinusOne", -1, false, false, false}),
                         test::ByCaseName());

// The three values start away from the play values, so a restore is visible. Level 3 leaves the
// gravity of 1 alone; level 0 writes all three back.
TEST_F(PlayerFever, DifficultyZeroRestoresThePlayValuesAndOtherLevelsOnlyStoreTheLevel) {
    ball->m_gravity = 1.0f;
    ball->m_bounceForce = -1.0f;
    ball->m_maxSpeed = 1.0f;
    ball->SetDifficulty(3);
    EXPECT_EQ(ball->m_currentDificulty, 3);
    EXPECT_EQ(ball->m_gravity, 1.0f);
    ball->SetDifficulty(0);
    EXPECT_EQ(ball->m_currentDificulty, 0);
    EXPECT_EQ(ball->m_gravity, 120.0f);
    EXPECT_EQ(ball->m_bounceForce, -30.0f);
    EXPECT_EQ(ball->m_maxSpeed, 20.0f);
}

}  // namespace
}  // namespace tumbler
