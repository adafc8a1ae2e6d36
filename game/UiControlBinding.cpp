#include "game/UiControlBinding.h"

#include <string>

#include "game/EasyUI.h"
#include "platform/SceneNode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace tumbler {

namespace {

template <class T>
T* FindControl(SceneNode& node, std::string_view name, bool liveOnly = false) {
    if (node.Name() == name) {
        T* control = node.GetComponent<T>();
        if (control != nullptr && (!liveOnly || control->IsActiveAndEnabled()))
            return control;
    }
    for (SceneNode* child : node.Children()) {
        if (T* control = FindControl<T>(*child, name, liveOnly))
            return control;
    }
    return nullptr;
}

}  // namespace

// The actions travel with clones of the control, so they hold the name, never the node.
void UiControlBinding::BindButton(Button& button) {
    button.onClick = [name = button.Node().Name()] { EasyUI::ButtonPressed(name); };
}

void UiControlBinding::BindToggle(Toggle& toggle) {
    toggle.onValueChanged = [name = toggle.Node().Name()](bool isOn) {
        EasyUI::ToggleButtonPressed(name, isOn ? "Off" : "On");
    };
}

bool UiControlBinding::BindByName(SceneNode& root, std::string_view name) {
    if (Button* button = FindControl<Button>(root, name)) {
        BindButton(*button);
        return true;
    }
    if (Toggle* toggle = FindControl<Toggle>(root, name)) {
        BindToggle(*toggle);
        return true;
    }
    return false;
}

bool UiControlBinding::Press(SceneNode& root, std::string_view name) {
    // A finger reaches only what is on screen: a hidden control of the same name (the main menu's
    // settings button behind the pause menu's) must not swallow the press.
    UiControl* control = FindControl<UiControl>(root, name, true);
    return control != nullptr && control->Press();
}

}  // namespace tumbler
