#pragma once
// Tolerant comparisons of the engine's value types.

#include <gtest/gtest.h>

#include "platform/Color.h"
#include "platform/Quat.h"

namespace tumbler::test {

inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation (q and -q are the same rotation).
inline ::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float degrees = 0.01f) {
    float angle = Angle(a, b);
    if (angle <= degrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace tumbler::test
