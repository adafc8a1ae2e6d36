#pragma once
// Rotations. Euler angles are degrees applied z, then x, then y; read back, each lies in [0, 360).

#include "platform/Vector.h"

namespace tumbler {

struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation whose +z points along forward and whose +y lies as close to up as it can.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromBasis(Vec3 right, Vec3 up, Vec3 forward);

    Vec3 EulerAngles() const;
    Quat Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
    Quat Normalized() const {
        float len = std::sqrt(x * x + y * y + z * z + w * w);
        if (len <= 1e-12f)
            return Identity();
        return {x / len, y / len, z / len, w / len};
    }
    float Dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        Vec3 q{x, y, z};
        Vec3 t = Cross(q, v) * 2.0f;
        return v + t * w + Cross(q, t);
    }
};

// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);

// The y rotation of the world's convention: (x, y, z) -> (x cos a + z sin a, y, -x sin a + z cos a).
inline Vec3 RotateAboutY(Vec3 v, float degrees) {
    float a = degrees * kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

}  // namespace tumbler
