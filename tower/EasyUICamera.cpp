/*
 * Publishes the latest instance in a static pointer, which a dying camera clears only if it is
 * still its own.
 */
#include "tower/EasyUICamera.h"

namespace tumbler {

EasyUICamera* EasyUICamera::s_instance = nullptr;

EasyUICamera::~EasyUICamera() {
    if (s_instance == this)
        s_instance = nullptr;
}

void EasyUICamera::OnCreate() {
    CameraLookup();
    s_instance = this;
}

void EasyUICamera::OnDestroy() {
    if (s_instance == this)
        s_instance = nullptr;
}

}  // namespace tumbler
