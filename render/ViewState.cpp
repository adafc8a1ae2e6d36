/*
 * Derives the camera's axes, position and culling planes from two matrices. Until SetCamera has
 * run the planes are all zero, and SphereVisible accepts any sphere of non-negative radius.
 */
#include "render/ViewState.h"

namespace tumbler {

void ViewState::SetCamera(const Mat4& viewMatrix, const Mat4& projectionMatrix) {
    view = viewMatrix;
    projection = projectionMatrix;
    viewProjection = projectionMatrix * viewMatrix;
    Mat4 cameraToWorld = viewMatrix.InverseAffine();
    cameraPosition = cameraToWorld.MultiplyPoint(Vec3::Zero());
    cameraRight = cameraToWorld.MultiplyVector(Vec3::Right()).Normalized();
    cameraUp = cameraToWorld.MultiplyVector(Vec3::Up()).Normalized();
    cameraForward = cameraToWorld.MultiplyVector(Vec3::Forward()).Normalized();

    // Planes from the rows of the clip matrix (clip space -w..w on every axis).
    const Mat4& m = viewProjection;
    auto row = [&](int r) { return std::array<float, 4>{m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)}; };
    auto w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        auto a = row(axis);
        for (int side = 0; side < 2; ++side) {
            float s = side == 0 ? 1.0f : -1.0f;
            // Inside means w + x >= 0 and w - x >= 0, and likewise for y and z, so normals point
            // inwards.
            Vec3 n{w[0] + s * a[0], w[1] + s * a[1], w[2] + s * a[2]};
            float d = w[3] + s * a[3];
            float len = n.Length();
            if (len > 0.0f) {
                // Unit normals make distances comparable with a radius.
                n = n / len;
                d /= len;
            }
            frustum[static_cast<std::size_t>(axis * 2 + side)] = {n, d};
        }
    }
}

bool ViewState::SphereVisible(Vec3 center, float radius) const {
    for (const Plane& p : frustum) {
        // With radius 2, a centre 1.5 outside is kept and one 2.5 outside is dropped.
        if (Dot(p.normal, center) + p.distance < -radius)
            return false;
    }
    return true;
}

}  // namespace tumbler
