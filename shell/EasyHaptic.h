#pragma once
// The device's haptic feedback behind one switch the player can turn off, persisted under
// "HapticsEnabled". While the switch is off every request is dropped.
//
// All operations are static; the feedback ones act on the one haptics component and do nothing
// without it. (The static SetEnabled hides Component::SetEnabled; reach that one through a Component&.)

#include <string_view>

#include "platform/Component.h"
#include "platform/Haptics.h"

namespace tumbler {

class EasyHaptic : public Component {
public:
    static constexpr std::string_view kHapticsEnabledKey = "HapticsEnabled";

    static EasyHaptic* m_instance;
    static bool m_enabled;

    EasyHaptic() = default;
    ~EasyHaptic() override;
    EasyHaptic(const EasyHaptic&) = delete;
    EasyHaptic& operator=(const EasyHaptic&) = delete;

    // Switches the haptic service on as well: the switch is the only gate.
    void OnCreate() override;
    void OnDestroy() override;

    // Stores the switch as 1 or 0 and writes the save file.
    static void SetEnabled(bool value);
    static bool GetEnabled() { return m_enabled; }

    static void Warning() { Request(HapticKind::Warning); }
    static void Failure() { Request(HapticKind::Failure); }
    static void Success() { Request(HapticKind::Success); }
    static void Light() { Request(HapticKind::LightImpact); }
    static void Medium() { Request(HapticKind::MediumImpact); }
    static void Heavy() { Request(HapticKind::HeavyImpact); }
    static void Selection() { Request(HapticKind::Selection); }

private:
    static void Request(HapticKind kind);

    Haptics* m_haptics = nullptr;
};

}  // namespace tumbler
