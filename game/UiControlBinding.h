#pragma once
// Wires the scene's named buttons and toggles to the window manager, as the editor's click events
// would, and presses a named control the way a click on it does (so the headless runner and tests
// reach exactly what a finger reaches). Controls are found by node name below a root, depth first,
// inactive nodes included; the first match wins.

#include <string_view>

namespace tumbler {

class Button;
class SceneNode;
class Toggle;

class UiControlBinding {
public:
    // A click runs EasyUI::ButtonPressed with the button node's name.
    static void BindButton(Button& button);
    // A press runs EasyUI::ToggleButtonPressed with the toggle node's name and the state it showed
    // before the press, "On" or "Off". The toggle's change action runs on SetIsOn too, so a stored
    // choice is shown with SetIsOnWithoutNotify.
    static void BindToggle(Toggle& toggle);
    // Binds the button or toggle on the first node of that name; false when there is none.
    static bool BindByName(SceneNode& root, std::string_view name);
    // Presses the first live control of that name; false when there is none or when it did nothing
    // (not interactable).
    static bool Press(SceneNode& root, std::string_view name);
};

}  // namespace tumbler
