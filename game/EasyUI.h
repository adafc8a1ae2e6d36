#pragma once
// The shell's window and label manager, on the main UI canvas. It addresses everything by node name:
// shows and hides elements (a window is a direct child of the manager's node), sets the text and font
// size of labels, routes the named buttons and toggles to the shell's actions, and switches to the
// in-game interface whenever a game starts. Every switch is immediate; delays and durations are only
// logged, as animation belongs to the elements themselves.
//
// The static operations act on the one manager of the current world and do nothing without it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/World.h"

namespace tumbler {

class Canvas;
class EasyUI;
class SceneNode;
class TextLabel;

// One world's window manager and game canvas, behind EasyUI's static operations.
struct EasyUIState : WorldService {
    explicit EasyUIState(World&) {}

    EasyUI* m_instance = nullptr;    // the manager; set when it is put on its node
    Canvas* m_gameCanvas = nullptr;  // an optional second canvas of the game's; never set here
};

class EasyUI : public Component {
public:
    EasyUI() = default;
    EasyUI(const EasyUI&) = delete;
    EasyUI& operator=(const EasyUI&) = delete;
    ~EasyUI() override;

    static void Show(std::string_view elementName, float delay, float duration, bool windowOnly);
    static void Hide(std::string_view elementName, float delay, float duration, bool windowOnly);
    void ShowInternal(std::string_view menuName, float delay, float duration);
    void HideInternal(std::string_view menuName, float delay, float duration);

    static void SetLabel(std::string_view labelName, std::string_view value, bool toUpper);
    static void SetLabelFontSize(std::string_view labelName, float fontSize);
    static TextLabel* GetLabel(std::string_view name);

    // The entry points of the scene's buttons and toggles; buttonValue is the state the toggle
    // showed before the press ("On" or "Off").
    static void ButtonPressed(std::string_view buttonName);
    static void ToggleButtonPressed(std::string_view buttonName, std::string_view buttonValue);

    // This game keeps all of its interface on the manager's canvas, so a second canvas is never set.
    static void SetGameUI(Canvas* canvas);

    void OnAttach() override;
    void OnCreate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static void Transition(std::string_view elementName, float startValue, float endValue, float delay,
                           float duration, bool windowOnly);
    static void FindRecursive(SceneNode* t, std::string_view searchedName, std::vector<SceneNode*>& list,
                              int depth);
    void FindLabelsRecursive(SceneNode& t);
    static void Log(const std::string& line);
    static void SetTimeScale(float scale);
    void DropDestroyedLabels();
    void EscapePressed();

    static EasyUIState& State() { return World::Current().Service<EasyUIState>(); }
    static EasyUI* Instance() { return State().m_instance; }

    EasyUIState* m_state = nullptr;  // this manager's world's; the world outlives it

    std::vector<TextLabel*> m_labels;
    bool m_gameWasInProgress = false;
};

}  // namespace tumbler
