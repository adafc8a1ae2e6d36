#pragma once
// The device's haptic feedback: seven kinds, behind the service's own enable flag (on until switched
// off). This form has no motor and feels nothing; a host's service implements Perform.

#include <cstdint>
#include <string_view>

#include "platform/WorldService.h"

namespace tumbler {

enum class HapticKind : std::uint8_t {
    Warning,  // the three notification patterns
    Failure,
    Success,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    Selection,  // a selection tick
};
inline constexpr int kHapticKindCount = 7;

std::string_view HapticKindName(HapticKind kind);

class Haptics : public WorldService {
public:
    explicit Haptics(World&) {}

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    // One request gives one feedback of that kind while enabled; while disabled it is dropped.
    void Play(HapticKind kind) {
        if (enabled_)
            Perform(kind);
    }

protected:
    virtual void Perform(HapticKind) {}

private:
    bool enabled_ = true;
};

}  // namespace tumbler
