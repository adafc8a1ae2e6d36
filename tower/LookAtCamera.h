#pragma once
// Turns its node, after all per-frame updates, so that it faces the game camera rig with the world's
// up kept up.

#include "platform/Component.h"

namespace tumbler {

class LookAtCamera : public Component {
public:
    TUMBLER_CLONABLE(LookAtCamera)

    void LateUpdate() override;
};

}  // namespace tumbler
