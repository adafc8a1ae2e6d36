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
    // Inline: these run for every piece, box and ray of a frame.
    Vec3 MultiplyPoint(Vec3 p) const {  // affine: ignores the projective row
        return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
                At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
                At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
    }
    Vec3 MultiplyVector(Vec3 v) const {  // no translation
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
                At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
    }
    // The translation column of this x a child's TRS at position p, summed in the product's own
    // order so that it is the same number to the last bit, without working out the rest.
    Vec3 ChildOrigin(Vec3 p) const {
        auto row = [&](int r) {
            float sum = 0.0f;
            sum += At(r, 0) * p.x;
            sum += At(r, 1) * p.y;
            sum += At(r, 2) * p.z;
            sum += At(r, 3) * 1.0f;
            return sum;
        };
        return {row(0), row(1), row(2)};
    }
    Vec3 MultiplyPointProjective(Vec3 p) const;  // divides by w
    Mat4 InverseAffine() const;                  // rotation, scale and translation only
    Mat4 Inverse() const;                        // general inverse; identity when singular
};

}  // namespace tumbler
