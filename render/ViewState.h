#pragma once
// The camera's view of one frame as the passes need it: matrices, the camera's axes for facing quads,
// the target's size and a frustum for culling.

#include <array>
#include <cstdint>

#include "platform/Mat4.h"
#include "platform/Vector.h"

namespace tumbler {

struct Plane {
    Vec3 normal{};
    float distance = 0.0f;
};

struct ViewState {
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    Vec3 cameraPosition{};
    Vec3 cameraRight = Vec3::Right();
    Vec3 cameraUp = Vec3::Up();
    Vec3 cameraForward = Vec3::Forward();
    int width = 1;
    int height = 1;
    std::int64_t frame = 0;
    std::array<Plane, 6> frustum{};

    void SetCamera(const Mat4& viewMatrix, const Mat4& projectionMatrix);
    // A sphere entirely outside one plane is invisible.
    bool SphereVisible(Vec3 center, float radius) const;
};

}  // namespace tumbler
