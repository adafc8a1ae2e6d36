#pragma once
// The base of the camera components: finds the camera it works with, on its own node unless the
// scene set one.

#include "platform/Camera.h"
#include "platform/Component.h"

namespace tumbler {

class EasyCameraExtension : public Component {
public:
    TUMBLER_CLONABLE(EasyCameraExtension)

    // May be set by the scene before the creation step; otherwise the camera on this node.
    tumbler::Camera* m_camera = nullptr;

    tumbler::Camera* Camera() const { return m_camera; }

    void OnCreate() override { CameraLookup(); }
    void RemapReferences(const CloneMap& map) override;

protected:
    void CameraLookup();
};

}  // namespace tumbler
