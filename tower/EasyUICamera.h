#pragma once
// Publishes the camera that draws the user interface, for whoever needs to map screen points.

#include "tower/EasyCameraExtension.h"

namespace tumbler {

class EasyUICamera : public EasyCameraExtension {
public:
    TUMBLER_CLONABLE(EasyUICamera)

    EasyUICamera() = default;
    EasyUICamera(const EasyUICamera& other) : EasyCameraExtension(other) {}
    EasyUICamera& operator=(const EasyUICamera&) = delete;
    ~EasyUICamera() override;

    // The last user-interface camera created; none once it is gone.
    static EasyCameraExtension* Instance() { return s_instance; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    static EasyUICamera* s_instance;
};

}  // namespace tumbler
