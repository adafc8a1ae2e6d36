#pragma once
// A UI control that runs its click action when pressed. The action travels with clones of the button,
// so it must not capture references into the button's own tree.

#include <functional>

#include "platform/ui/UiControl.h"

namespace tumbler {

class Button : public UiControl {
public:
    TUMBLER_CLONABLE(Button)

    std::function<void()> onClick;

protected:
    void OnPress() override {
        if (onClick)
            onClick();
    }
};

}  // namespace tumbler
