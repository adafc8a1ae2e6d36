#pragma once
// The device's haptic feedback behind one switch the player can turn off, persisted under
// "HapticsEnabled". While the switch is off every request is dropped.
//
// All operations are static and act on the current world's switch; the feedback ones act on its one
// haptics component and do nothing without it. (The static SetEnabled hides Component::SetEnabled;
// reach that one through a Component&.)

#include <string_view>

#include "platform/Component.h"
#include "platform/Haptics.h"
#include "platform/World.h"

namespace tumbler {

class EasyHaptic;

// One world's haptics component and switch, behind EasyHaptic's static operations.
struct EasyHapticState : WorldService {
    explicit EasyHapticState(World&) {}

    EasyHaptic* m_instance = nullptr;
    bool m_enabled = true;
};

class EasyHaptic : public Component {
public:
    static constexpr std::string_view kHapticsEnabledKey = "HapticsEnabled";

    static EasyHaptic* Instance() { return State().m_instance; }

    EasyHaptic() = default;
    ~EasyHaptic() override;
    EasyHaptic(const EasyHaptic&) = delete;
    EasyHaptic& operator=(const EasyHaptic&) = delete;

    // Switches the haptic service on as well: the switch is the only gate.
    void OnCreate() override;
    void OnDestroy() override;

    // Stores the switch as 1 or 0 and writes the save file.
    static void SetEnabled(bool value);
    static bool GetEnabled() { return State().m_enabled; }

    static void Warning() { Request(HapticKind::Warning); }
    static void Failure() { Request(HapticKind::Failure); }
    static void Success() { Request(HapticKind::Success); }
    static void Light() { Request(HapticKind::LightImpact); }
    static void Medium() { Request(HapticKind::MediumImpact); }
    static void Heavy() { Request(HapticKind::HeavyImpact); }
    static void Selection() { Request(HapticKind::Selection); }

private:
    static EasyHapticState& State() { return World::Current().Service<EasyHapticState>(); }
    static void Request(HapticKind kind);

    Haptics* m_haptics = nullptr;
    EasyHapticState* m_state = nullptr;  // this component's world's; the world outlives it
};

}  // namespace tumbler
