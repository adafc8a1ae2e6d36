/*
 * Keeps the on/off state and the graphic's active flag in step.
 */
#include "platform/ui/Toggle.h"

#include "platform/CloneMap.h"
#include "platform/SceneNode.h"

namespace tumbler {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_)
        return;
    // State and graphic are settled before the callback runs, so it sees the new value.
    SetIsOnWithoutNotify(on);
    if (onValueChanged)
        onValueChanged(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::ShowState() {
    if (graphic != nullptr)
        graphic->SetActive(isOn_);
}

void Toggle::RemapReferences(const CloneMap& map) {
    map.Apply(graphic);
}

}  // namespace tumbler
