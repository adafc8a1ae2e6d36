/*
 * Builds view and projection matrices from the node's pose and the lens fields, and converts
 * points between screen and world. Both conversions pass through camera space, where z is the
 * depth.
 */
#include "platform/Camera.h"

#include <cmath>

#include "platform/SceneNode.h"

namespace tumbler {

Mat4 Camera::ViewMatrix() const {
    // Without the node's scale: a scaled camera should not distort the picture.
    const SceneNode& n = Node();
    return Mat4::TRS(n.Position(), n.Rotation(), Vec3::One()).InverseAffine();
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    if (orthographic) {
        float h = orthographicSize;
        return Mat4::Orthographic(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    }
    return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, float w, float h) const {
    float aspect = h > 0.0f ? w / h : 1.0f;
    // Maps the screen to -1..1 with y flipped: at 800 by 600, the point (600, 150) gives 0.5 for
    // both.
    float nx = (screen.x / w) * 2.0f - 1.0f;
    float ny = 1.0f - (screen.y / h) * 2.0f;
    Vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect, ny * orthographicSize, screen.z};
    } else {
        // Half the view's height at this depth: about 5.77 at 60 degrees and depth 10.
        float t = std::tan(fieldOfView * kDeg2Rad * 0.5f) * screen.z;
        local = {nx * t * aspect, ny * t, screen.z};
    }
    const SceneNode& n = Node();
    return n.Position() + n.Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, float w, float h) const {
    float aspect = h > 0.0f ? w / h : 1.0f;
    Vec3 local = ViewMatrix().MultiplyPoint(world);
    float nx, ny;
    if (orthographic) {
        nx = local.x / (orthographicSize * aspect);
        ny = local.y / orthographicSize;
    } else {
        float t = std::tan(fieldOfView * kDeg2Rad * 0.5f) * local.z;
        // At depth 0 the division has no answer, so the point is put at the screen's centre. The
        // returned z is negative for points behind the camera.
        nx = t != 0.0f ? local.x / (t * aspect) : 0.0f;
        ny = t != 0.0f ? local.y / t : 0.0f;
    }
    return {(nx + 1.0f) * 0.5f * w, (1.0f - ny) * 0.5f * h, local.z};
}

}  // namespace tumbler
