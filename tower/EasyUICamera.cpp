/*
 * Registers the latest camera created in its world's slot and releases it on destruction, even if
 * OnCreate never ran.
 */
#include "tower/EasyUICamera.h"

namespace tumbler {

EasyUICamera::~EasyUICamera() {
    if (m_slot != nullptr)
        m_slot->Release(this);
}

void EasyUICamera::OnCreate() {
    CameraLookup();
    m_slot = &InstanceSlot<EasyUICamera>::Of(GetWorld());
    m_slot->instance = this;
}

void EasyUICamera::OnDestroy() {
    m_slot->Release(this);
}

}  // namespace tumbler
