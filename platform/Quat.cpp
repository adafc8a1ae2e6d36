#include "platform/Quat.h"

#include <cmath>

namespace tumbler {

namespace {
Quat AxisHalf(float rad, int axis) {
    float s = std::sin(rad * 0.5f), c = std::cos(rad * 0.5f);
    if (axis == 0)
        return {s, 0.0f, 0.0f, c};
    if (axis == 1)
        return {0.0f, s, 0.0f, c};
    return {0.0f, 0.0f, s, c};
}
}  // namespace

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: the y rotation is outermost.
    return AxisHalf(yDeg * kDeg2Rad, 1) * AxisHalf(xDeg * kDeg2Rad, 0) * AxisHalf(zDeg * kDeg2Rad, 2);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n == Vec3::Zero())
        return Identity();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Columns of the rotation matrix are right, up and forward.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f == Vec3::Zero())
        return Identity();
    Vec3 r = Cross(up, f).Normalized();
    if (r == Vec3::Zero()) {
        // Forward is parallel to up: any perpendicular right will do, pick a stable one.
        r = Cross(std::fabs(f.y) < 0.99f ? Vec3::Up() : Vec3::Forward(), f).Normalized();
    }
    Vec3 u = Cross(f, r);
    return FromBasis(r, u, f);
}

Vec3 Quat::EulerAngles() const {
    // Rotation matrix entries that the z-x-y order exposes directly.
    float m02 = 2.0f * (x * z + w * y);
    float m22 = 1.0f - 2.0f * (x * x + y * y);
    float m12 = 2.0f * (y * z - w * x);
    float m10 = 2.0f * (x * y + w * z);
    float m11 = 1.0f - 2.0f * (x * x + z * z);
    float sx = Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.9999995f) {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: x is +-90 degrees and only y + z or y - z is defined; put it all in y.
        float m00 = 1.0f - 2.0f * (y * y + z * z);
        float m20 = 2.0f * (x * z - w * y);
        ex = sx > 0.0f ? kPi * 0.5f : -kPi * 0.5f;
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {Repeat360(ex * kRad2Deg), Repeat360(ey * kRad2Deg), Repeat360(ez * kRad2Deg)};
}

float Angle(const Quat& a, const Quat& b) {
    // atan2 of the relative rotation stays precise for small angles, where acos of a dot does not.
    Quat r = a.Inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(v, std::fabs(r.w)) * kRad2Deg;
}

}  // namespace tumbler
