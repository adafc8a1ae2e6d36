#pragma once
// The base of UI controls that a press acts on (buttons, toggles). A control that is not interactable
// still takes the hit, so the press goes no further, but does nothing.

#include <cstdint>

#include "platform/ui/UiHitTarget.h"

namespace tumbler {

class SceneNode;

class UiControl : public UiHitTarget {
public:
    bool interactable = true;

    // Runs the control's action; false when it is not interactable or not live.
    bool Press();

    // The control a press on this node goes to: the first live control on it or on a node above it, up
    // to and including `top` (the canvas node); none when there is none.
    static UiControl* Handling(const SceneNode& node, const SceneNode* top);

protected:
    UiControl() { raycastTarget = true; }
    // A copy is a fresh control: it has never been pressed.
    UiControl(const UiControl& o) : UiHitTarget(o), interactable(o.interactable) {}

    virtual void OnPress() = 0;

private:
    friend class CanvasRegistry;
    std::uint32_t pressSerial_ = 0;  // the press of the pointer that went down on this control
};

}  // namespace tumbler
