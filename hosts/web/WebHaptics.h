#pragma once
// Haptics through the page's vibration API, where the browser has one (Android browsers do; iOS and
// most desktops ignore it). Each kind is a short pattern of pulses.

#include "platform/Haptics.h"

namespace tumbler {

class WebHaptics : public Haptics {
public:
    explicit WebHaptics(World& world) : Haptics(world) {}

protected:
    void Perform(HapticKind kind) override;
};

}  // namespace tumbler
