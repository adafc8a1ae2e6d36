/*
 * Registers the component in its world's shared state at creation, stores the player's switch
 * through EasySaveData, and passes a request to the haptic service only while the switch is on and
 * a component is registered.
 */
#include "shell/EasyHaptic.h"

#include "platform/World.h"
#include "shell/EasySaveData.h"

namespace tumbler {

EasyHaptic::~EasyHaptic() {
    // The state may already name another component, which must stay registered.
    if (m_state != nullptr && m_state->m_instance == this)
        m_state->m_instance = nullptr;
}

void EasyHaptic::OnCreate() {
    m_state = &GetWorld().Service<EasyHapticState>();
    m_state->m_instance = this;
    m_state->m_enabled = true;
    m_haptics = &GetWorld().Service<Haptics>();
    m_haptics->SetEnabled(true);
}

void EasyHaptic::OnDestroy() {
    if (m_state->m_instance == this)
        m_state->m_instance = nullptr;
}

void EasyHaptic::SetEnabled(bool value) {
    EasySaveData::SetIntValue(kHapticsEnabledKey, value ? 1 : 0, true);
    State().m_enabled = value;
}

void EasyHaptic::Request(HapticKind kind) {
    const EasyHapticState& state = State();
    if (state.m_enabled && state.m_instance != nullptr)
        state.m_instance->m_haptics->Play(kind);
}

}  // namespace tumbler
