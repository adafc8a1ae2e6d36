/*
 * Exercises the seeded generator, the keyframe curve and the log through their public calls. Each
 * test builds its own objects, so no state passes between tests. The generator's bounds are
 * checked by sampling from a fixed seed, the curve against values worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/Curve.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "support/LogCapture.h"

using namespace tumbler;

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Two seeds may agree on a single draw, so one difference in 100 is enough.
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, BoundsAreRespected) {
    Random r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 20000; ++i) {
        float f = r.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        int k = r.Range(0, 6);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 6);
        sawMin |= k == 0;
        sawMaxMinusOne |= k == 5;
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_LE(r.InsideUnitSphere().SqrLength(), 1.0f);
        ASSERT_NEAR(r.OnUnitSphere().Length(), 1.0f, 1e-5f);
    }
    // Bounds checks alone would pass for a generator stuck on one value; both ends must turn up
    // too.
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.Range(5, 5), 5);  // empty range
    // Reversed bounds give the first argument, as the empty range does.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(-3, -2), -3);
}

TEST(Curve, HermiteBetweenKeysAndHeldOutside) {
    Curve linear = Curve::Linear(0.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.0f), 2.0f);
    // Slope is (3 - 1) / (2 - 0) = 1, so 1 + 0.5 = 1.5.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-5.0f), 1.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(10.0f), 3.0f);

    // Flat tangents: smoothstep between the keys; unsorted keys are sorted.
    Curve ease({{1.0f, 10.0f, 0, 0}, {0.0f, 0.0f, 0, 0}});
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 5.0f);
    // 3t² - 2t³ at t = 0.25 is 0.1875 - 0.03125 = 0.15625, so about 1.5625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 10.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 10.0f);

    Curve three({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
    EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(three.Evaluate(1.5f), 0.5f);
    // A curve without keys evaluates to zero.
    EXPECT_EQ(Curve().Evaluate(3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Curve::Constant(4.0f).Evaluate(-1.0f), 4.0f);

    // Sorted by time; keys of one time keep the order they were given in (a step in the curve).
    Curve shuffled({{3, 30, 0, 0}, {1, 10, 0, 0}, {2, 20, 0, 0}, {1, 11, 0, 0}, {0, 0, 0, 0}, {2, 21, 0, 0}});
    std::vector<float> values;
    for (const CurveKey& k : shuffled.Keys())
        values.push_back(k.value);
    EXPECT_EQ(values, (std::vector<float>{0, 10, 11, 20, 21, 30}));
}

TEST(Log, OneLinePerMessageToEverySink) {
    Log log;
    test::LogCapture a(log), b(log);
    log.Write("Init()");
    log.Write("two\nlines");
    // The embedded newline splits the second message, so two writes give three lines.
    EXPECT_EQ(a.lines, (std::vector<std::string>{"Init()", "two", "lines"}));
    EXPECT_EQ(b.lines, a.lines);
}
