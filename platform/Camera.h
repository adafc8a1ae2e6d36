#pragma once
// A camera on its node: looks along the node's +z, up along its +y.

#include <cstdint>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Mat4.h"

namespace tumbler {

class Camera : public Component {
public:
    TUMBLER_CLONABLE(Camera)

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 2000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    int depth = 0;                  // cameras draw in increasing depth
    bool clearColor = true;
    ColorF background = ColorF::Black();

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // The world point under a screen point; screen y grows downwards, depth from the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen, float screenWidth, float screenHeight) const;
    Vec3 WorldToScreenPoint(Vec3 world, float screenWidth, float screenHeight) const;
};

}  // namespace tumbler
