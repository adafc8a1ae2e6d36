/*
 * These tests pin down the conventions of the maths types: the sense of rotation, the order in
 * which Euler angles apply, the range in which they are read back, and what degenerate input
 * gives. Rotations are compared as rotations or by their effect on a vector, within a tolerance,
 * because different angles can describe the same turn.
 */
#include <gtest/gtest.h>

#include "platform/Color.h"
#include "platform/Mat4.h"
#include "platform/Quat.h"
#include "support/Approx.h"

using namespace tumbler;
using tumbler::test::Near;
using tumbler::test::SameRotation;

TEST(Math, RotateAboutYFollowsTheWorldFormula) {
    // (x, y, z) -> (x cos a + z sin a, y, -x sin a + z cos a), both for the helper and for a quaternion.
    struct Case {
        float degrees;
        Vec3 in, out;
    } cases[] = {
        {90.0f, {1, 0, 0}, {0, 0, -1}},
        {90.0f, {0, 0, 1}, {1, 0, 0}},
        {-5.0f, {0, 3, -7}, {7 * std::sin(5 * kDeg2Rad), 3, -7 * std::cos(5 * kDeg2Rad)}},
        {180.0f, {2, 1, 3}, {-2, 1, -3}},
    };
    // In the -5 degree row x becomes z sin a = -7 * sin(-5°), which is +7 sin 5°. A helper or
    // quaternion turning the other way would give the opposite sign.
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(RotateAboutY(c.in, c.degrees), c.out)) << c.degrees;
        EXPECT_TRUE(Near(Quat::Euler(0, c.degrees, 0) * c.in, c.out)) << c.degrees;
    }
}

TEST(Math, EulerAppliesZThenXThenY) {
    Quat q = Quat::Euler(30, 40, 50);
    // In a quaternion product the rightmost factor acts on the vector first, so z stands last and
    // y first.
    Quat composed = Quat::Euler(0, 40, 0) * Quat::Euler(30, 0, 0) * Quat::Euler(0, 0, 50);
    EXPECT_TRUE(SameRotation(q, composed));
    Vec3 v{0.3f, -1.2f, 2.0f};
    EXPECT_TRUE(Near(q * v, Quat::Euler(0, 40, 0) * (Quat::Euler(30, 0, 0) * (Quat::Euler(0, 0, 50) * v))));
}

TEST(Math, EulerReadBackLiesInZeroTo360AndRoundTrips) {
    // The rows include negative angles and whole extra turns such as 720 and -360, which must be
    // brought into the range on reading.
    const Vec3 angles[] = {{0, 0, 0},   {10, 20, 30},    {-10, -20, -30}, {80, 350, 5},
                           {300, 0, 0}, {45, 720, -360}, {0, -5, 0},      {89, 10, 10}};
    for (Vec3 a : angles) {
        Quat q = Quat::Euler(a);
        Vec3 back = q.EulerAngles();
        for (float c : {back.x, back.y, back.z}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LT(c, 360.0f);
        }
        // Comparing the angles themselves would fail for rows like 720, so the angles read back
        // are turned into a quaternion again and compared with the first one.
        EXPECT_TRUE(SameRotation(Quat::Euler(back), q, 0.05f)) << a.x << " " << a.y << " " << a.z;
    }
    EXPECT_TRUE(Near(Quat::Euler(0, -5, 0).EulerAngles(), {0, 355, 0}, 1e-3f));
    EXPECT_TRUE(Near(Quat::Euler(-10, 0, 0).EulerAngles(), {350, 0, 0}, 1e-3f));
}

TEST(Math, EulerReadBackAtGimbalLockKeepsTheRotation) {
    // With x at plus or minus 90 degrees, y and z turn about the same line. Only their combination
    // can be recovered, so the separate angles are not checked.
    for (float x : {90.0f, -90.0f}) {
        Quat q = Quat::Euler(x, 30, 20);
        EXPECT_TRUE(SameRotation(Quat::Euler(q.EulerAngles()), q, 0.1f)) << x;
    }
}

TEST(Math, AngleAxisAndLookRotation) {
    EXPECT_TRUE(SameRotation(Quat::AngleAxis(90, {0, 1, 0}), Quat::Euler(0, 90, 0)));
    // A zero axis names no direction to turn about, and the result is no rotation instead of NaN.
    EXPECT_TRUE(SameRotation(Quat::AngleAxis(45, {0, 0, 0}), Quat::Identity()));
    Quat look = Quat::LookRotation({1, 0, 0});
    EXPECT_TRUE(Near(look * Vec3::Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(look * Vec3::Up(), {0, 1, 0}));
    Quat down = Quat::LookRotation({0, -1, 0});  // forward parallel to up must still be a rotation
    EXPECT_TRUE(Near(down * Vec3::Forward(), {0, -1, 0}));
}

TEST(Math, NormalisingTinyVectorsGivesZero) {
    // The cut-off lies between lengths 0.00001 and 0.00002: the shorter vector becomes exactly
    // zero, the longer one a unit vector.
    EXPECT_EQ(Vec3(0.00001f, 0, 0).Normalized(), Vec3::Zero());
    EXPECT_EQ(Vec3(0, 0, 0).Normalized(), Vec3::Zero());
    EXPECT_TRUE(Near(Vec3(0.00002f, 0, 0).Normalized(), {1, 0, 0}));
    EXPECT_TRUE(Near(Vec3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f}));
}

TEST(Math, Color8ClampsScalesAndTruncates) {
    // The scaled value loses its fraction and is not rounded: 0.5 * 255 = 127.5 gives 127, and
    // 0.999 * 255 = 254.7 gives 254.
    EXPECT_EQ(Color8::From({1.0f, 0.0f, 0.5f, 2.0f}), Color8(255, 0, 127, 255));
    EXPECT_EQ(Color8::From({-1.0f, 0.999f, 0.1f, 0.0f}), Color8(0, 254, 25, 0));
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(Color8::From({std::nanf(""), 1, 1, 1}).r, 0);
}

TEST(Math, MatrixTrsAndInverse) {
    // Unequal scales make this more than a rotation and a shift, so an inverse that merely
    // transposed the rotation part would fail.
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 3, 0.5f});
    Vec3 p{0.5f, -1, 4};
    EXPECT_TRUE(Near(m.InverseAffine().MultiplyPoint(m.MultiplyPoint(p)), p));
    EXPECT_TRUE(Near(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p));
    // Rotation and scale leave the origin alone, so only the translation shows.
    EXPECT_TRUE(Near(m.MultiplyPoint({0, 0, 0}), {1, 2, 3}));
}
