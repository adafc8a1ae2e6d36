/*
 * Passes haptic requests to the world's haptic service while a static switch is on and a component
 * exists; changing the switch also stores it in the save data.
 */
#include "shell/EasyHaptic.h"

#include "platform/World.h"
#include "shell/EasySaveData.h"

namespace tumbler {

EasyHaptic* EasyHaptic::m_instance = nullptr;
bool EasyHaptic::m_enabled = true;

EasyHaptic::~EasyHaptic() {
    if (m_instance == this)
        m_instance = nullptr;
}

void EasyHaptic::OnCreate() {
    m_instance = this;
    m_enabled = true;
    m_haptics = &GetWorld().Service<Haptics>();
    m_haptics->SetEnabled(true);
}

void EasyHaptic::OnDestroy() {
    if (m_instance == this)
        m_instance = nullptr;
}

void EasyHaptic::SetEnabled(bool value) {
    EasySaveData::SetIntValue(kHapticsEnabledKey, value ? 1 : 0, true);
    m_enabled = value;
}

// The null check lets Light() and its siblings be called before a component is created.
void EasyHaptic::Request(HapticKind kind) {
    if (m_enabled && m_instance != nullptr)
        m_instance->m_haptics->Play(kind);
}

}  // namespace tumbler
