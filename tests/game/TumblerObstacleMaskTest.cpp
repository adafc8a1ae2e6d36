#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/TumblerObstacleMask.h"

namespace tumbler {
namespace {

// Hands out the draws a test scripts, in order; running out of them is a failure of the test.
class ScriptedDraws {
public:
    ScriptedDraws(const std::vector<float>& values, const std::vector<int>& bits)
        : values_(values.begin(), values.end()), bits_(bits.begin(), bits.end()) {}

    float Value() {
        EXPECT_FALSE(values_.empty()) << "one value draw too many";
        if (values_.empty())
            return 1.0f;
        const float v = values_.front();
        values_.pop_front();
        return v;
    }
    int Range(int min, int max) {
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, 6);
        EXPECT_FALSE(bits_.empty()) << "one bit draw too many";
        if (bits_.empty())
            return 0;
        const int b = bits_.front();
        bits_.pop_front();
        return b;
    }
    bool Exhausted() const { return values_.empty() && bits_.empty(); }

private:
    std::deque<float> values_;
    std::deque<int> bits_;
};

constexpr std::int32_t kBits = 6;

TEST(TumblerObstacleMaskTest, ChangeProbabilityGrowsWithDepth) {
    EXPECT_FLOAT_EQ(TumblerObstacleMask::ChangeProbability(0), 0.1f);
    EXPECT_NEAR(TumblerObstacleMask::ChangeProbability(100), 0.284f, 0.001f);
    EXPECT_NEAR(TumblerObstacleMask::ChangeProbability(300), 0.55f, 1e-5f);
    EXPECT_LT(TumblerObstacleMask::ChangeProbability(100000), 1.0f);
    EXPECT_GT(TumblerObstacleMask::ChangeProbability(100000), 0.99f);
}

struct MaskCase {
    const char* name;
    std::int32_t mask;
    float probability;
    std::vector<float> values;
    std::vector<int> bits;
    std::int32_t expected;
};

class TumblerObstacleMaskNextTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(TumblerObstacleMaskNextTest, DrawsExactlyWhatTheLayoutNeeds) {
    const MaskCase& c = GetParam();
    ScriptedDraws draws(c.values, c.bits);
    EXPECT_EQ(TumblerObstacleMask::Next(c.mask, c.probability, kBits, draws), c.expected);
    EXPECT_TRUE(draws.Exhausted()) << "a scripted draw was not made";
}

INSTANTIATE_TEST_SUITE_P(
    Tumbler, TumblerObstacleMaskNextTest,
    ::testing::Values(
        // r >= p: no further draw, the layout is kept.
        MaskCase{"KeptWhenTheDrawMissesTheProbability", 0b000100, 0.1f, {0.1f}, {}, 0b000100},
        MaskCase{"KeptAtTheTopOfTheRange", 0b010010, 0.55f, {1.0f}, {}, 0b010010},
        // One flip, then the three follow-up draws all miss.
        MaskCase{"OneFlip", 0b000100, 0.5f, {0.2f, 0.9f, 0.9f, 0.9f}, {0}, 0b000101},
        // All four flips land.
        MaskCase{"FourFlips", 0, 0.5f, {0.0f, 0.5f, 0.2f, 0.05f}, {0, 1, 2, 3}, 0b001111},
        // Two flips on the same bit cancel.
        MaskCase{"SameBitTwiceCancels", 0b000100, 0.5f, {0.0f, 0.7f, 0.9f, 0.9f}, {1, 1}, 0b000100},
        // The follow-up thresholds are strict: 0.75, 0.25 and 0.1 themselves do not flip.
        MaskCase{"ThresholdsAreStrict", 0, 0.5f, {0.0f, 0.75f, 0.25f, 0.1f}, {5}, 0b100000},
        // A change that completes the ring of obstacles clears one bit again.
        MaskCase{
            "AllObstaclesAfterAFlipAreBrokenUp", 0b011111, 0.5f, {0.0f, 0.9f, 0.9f, 0.9f}, {5, 2}, 0b111011},
        // A kept layout that is all obstacles (only bits beyond the ring differ) is broken up too.
        MaskCase{"AllObstaclesWithoutAChange", 0b1111111, 0.1f, {0.5f}, {0}, 0b1111110}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TumblerObstacleMaskTest, OnlyTheLowBitsCountAsTheRing) {
    EXPECT_TRUE(TumblerObstacleMask::AllObstacles(0b111111, kBits));
    EXPECT_TRUE(TumblerObstacleMask::AllObstacles(0b1111111, kBits));
    EXPECT_FALSE(TumblerObstacleMask::AllObstacles(0b1011111, kBits + 1));
    EXPECT_FALSE(TumblerObstacleMask::AllObstacles(0b111110, kBits));
    EXPECT_FALSE(TumblerObstacleMask::AllObstacles(0, kBits));
}

}  // namespace
}  // namespace tumbler
