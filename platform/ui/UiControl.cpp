#include "platform/ui/UiControl.h"

#include "platform/SceneNode.h"
#include "platform/World.h"

namespace tumbler {

bool UiControl::Press() {
    if (!interactable || !IsActiveAndEnabled())
        return false;
    // Actions reach the design's static entry points: they act on this control's world, whoever
    // presses it (the event system in a step, a host, a script).
    World::Scope current(GetWorld());
    OnPress();
    return true;
}

// Ignores interactable, so a non-interactable control is still returned and shields those above
// it.
UiControl* UiControl::Handling(const SceneNode& node, const SceneNode* top) {
    for (const SceneNode* n = &node; n != nullptr; n = n->Parent()) {
        for (const auto& c : n->Components()) {
            auto* control = dynamic_cast<UiControl*>(c.get());
            if (control != nullptr && control->IsActiveAndEnabled())
                return control;
        }
        if (n == top)
            break;
    }
    return nullptr;
}

}  // namespace tumbler
