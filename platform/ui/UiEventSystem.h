#pragma once
// Turns the pointer's presses and releases into clicks on the world's UI controls, once per frame.
// The scene places one; without it, controls are only pressed through ClickAt.

#include "platform/Component.h"

namespace tumbler {

class UiEventSystem : public Component {
public:
    TUMBLER_CLONABLE(UiEventSystem)

    void Update() override;
};

}  // namespace tumbler
