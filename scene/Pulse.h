#pragma once
// Breathes a user-interface element's scale gently on real time, so a prompt draws the eye.

#include "platform/Component.h"

namespace tumbler {

class Pulse : public Component {
public:
    TUMBLER_CLONABLE(Pulse)

    float amount = 0.06f;  // the largest change of scale
    float period = 1.4f;   // seconds per breath

    void Update() override;
};

}  // namespace tumbler
