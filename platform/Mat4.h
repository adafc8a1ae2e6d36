#pragma once
// A 4x4 matrix, column-major (m[col * 4 + row]) so it uploads to GL as is.

#include <array>

#include "platform/Quat.h"

namespace tumbler {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, const Quat& r, Vec3 s);
    static Mat4 Translation(Vec3 t);
    static Mat4 Scaling(Vec3 s);
    // A left-handed perspective projection looking along +z into GL clip space (depth -1..1).
    static Mat4 Perspective(float verticalFovDeg, float aspect, float nearZ, float farZ);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;            // affine: ignores the projective row
    Vec3 MultiplyVector(Vec3 v) const;           // no translation
    Vec3 MultiplyPointProjective(Vec3 p) const;  // divides by w
    Mat4 InverseAffine() const;                  // rotation, scale and translation only
    Mat4 Inverse() const;                        // general inverse; identity when singular
};

}  // namespace tumbler
