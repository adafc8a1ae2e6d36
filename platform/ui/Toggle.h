#pragma once
// A UI control with an on/off state that a press flips. Its graphic (a node of its own tree, such as a
// check mark) is shown while it is on.

#include <functional>

#include "platform/ui/UiControl.h"

namespace tumbler {

class Toggle : public UiControl {
public:
    TUMBLER_CLONABLE(Toggle)

    // Called with the new state after every change made by a press or SetIsOn.
    std::function<void(bool)> onValueChanged;
    SceneNode* graphic = nullptr;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    // For restoring a stored choice: shows the state without running the change action.
    void SetIsOnWithoutNotify(bool on);

    void OnCreate() override { ShowState(); }
    void RemapReferences(const CloneMap& map) override;

protected:
    void OnPress() override { SetIsOn(!isOn_); }

private:
    void ShowState();

    bool isOn_ = false;
};

}  // namespace tumbler
