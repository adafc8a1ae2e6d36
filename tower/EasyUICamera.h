#pragma once
// Publishes the camera that draws the user interface, for whoever needs to map screen points.

#include "platform/InstanceSlot.h"
#include "tower/EasyCameraExtension.h"

namespace tumbler {

class EasyUICamera : public EasyCameraExtension {
public:
    TUMBLER_CLONABLE(EasyUICamera)

    EasyUICamera() = default;
    EasyUICamera(const EasyUICamera& other) : EasyCameraExtension(other) {}
    EasyUICamera& operator=(const EasyUICamera&) = delete;
    ~EasyUICamera() override;

    // The current world's last user-interface camera created; none once it is gone.
    static EasyCameraExtension* Instance() { return InstanceSlot<EasyUICamera>::Current().instance; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    InstanceSlot<EasyUICamera>* m_slot = nullptr;  // this camera's world's; the world outlives it
};

}  // namespace tumbler
