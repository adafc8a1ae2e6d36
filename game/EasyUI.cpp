/*
 * Switches named menu elements on and off, writes to text labels by name and turns button names
 * into actions. Show and Hide both log a line and end in Transition, which searches the menu tree
 * and the game canvas and sets the active state of what it finds. Update watches for the current
 * game's in-progress flag to rise and then swaps the menus for the in-game UI. The static calls
 * reach the menus through the instance kept in the world's EasyUIState, and the label calls share
 * a list gathered in OnCreate.
 */
#include "game/EasyUI.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "game/EasyGame.h"
#include "game/EasySystem.h"
#include "game/UiControlBinding.h"
#include "platform/DecimalNumber.h"
#include "platform/HostQuit.h"
#include "platform/InputState.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/TextLabel.h"
#include "shell/EasyAudio.h"
#include "shell/EasyHaptic.h"
#include "shell/EasyInput.h"
#include "shell/ReplaySharing.h"
#include "tower/LookSettings.h"

namespace tumbler {

namespace {

// Elements this deep or deeper below the search root are out of reach by name.
constexpr int kMaxSearchDepth = 20;

// Transition switches at once and ignores both times, so these values show only in the log lines.
constexpr float kShowDelay = 0.25f;
constexpr float kHideDelay = 0.0f;
constexpr float kSwitchDuration = 0.25f;

// Shortest decimal form that reads back as the same float ("0.25", "0", "1.5").
std::string Shortest(float value) {
#if defined(__cpp_lib_to_chars)
    std::array<char, 32> buffer{};
    // to_chars writes no terminating zero, so the string's end has to come from result.ptr.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
#else
    // The web build's libc++ has no floating-point to_chars: the fewest digits that read back the same.
    std::array<char, 32> buffer{};
    // Nine significant digits identify any float, so a finite value matches by then at the latest.
    // For 0.25 one digit reads back as another number, two digits match and the loop stops. NaN
    // equals nothing, itself included, so it keeps the text of the last round.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer.data(), buffer.size(), "%.*g", digits, static_cast<double>(value));
        float back = 0;
        if (ParseFloat(buffer.data(), back) && back == value)
            break;
    }
    return std::string(buffer.data());
#endif
}

// The verb brings its own colon and space, as in "Show: Settings Delay: 0.25 Duration: 0.25".
std::string TransitionLine(std::string_view verb, std::string_view name, float delay, float duration) {
    std::string line(verb);
    line += name;
    line += " Delay: ";
    line += Shortest(delay);
    line += " Duration: ";
    line += Shortest(duration);
    return line;
}

// Only the bytes a to z change, so multi-byte UTF-8 characters stay intact, but accented letters
// keep their case.
void ToUpperAscii(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

// This asks for the game the bootstrap created, which need not be EasyGame::Instance(), the last
// one attached.
bool IsCurrentGameInProgress() {
    const EasyGame* game = EasySystem::CurrentGame();
    return game != nullptr && game->GameInProgress();
}

}  // namespace

// A UI attached later takes the place of an earlier one, which is why the destructor and OnDestroy
// clear the instance only when it is still this object.
void EasyUI::OnAttach() {
    m_state = &GetWorld().Service<EasyUIState>();
    m_state->m_instance = this;
}

EasyUI::~EasyUI() {
    if (m_state != nullptr && m_state->m_instance == this)
        m_state->m_instance = nullptr;
}

void EasyUI::OnDestroy() {
    if (m_state->m_instance == this)
        m_state->m_instance = nullptr;
}

void EasyUI::OnCreate() {
    // Touches on the menus' controls must not also count as game touches.
    EasyInput::AddGraphicsRaycaster(Node().GetComponent<GraphicRaycaster>());
    // Emptied first, so that gathering again would not list a label twice.
    m_labels.clear();
    FindLabelsRecursive(Node());
}

// A node is listed before its children, and this order decides which of several labels with the
// same name GetLabel returns.
void EasyUI::FindLabelsRecursive(SceneNode& t) {
    if (TextLabel* label = t.GetComponent<TextLabel>())
        m_labels.push_back(label);
    for (SceneNode* child : t.Children())
        FindLabelsRecursive(*child);
}

void EasyUI::Update() {
    const bool inProgress = IsCurrentGameInProgress();
    // Only the change from not running to running swaps the menus. Doing it on every frame of play
    // would hide and show them over and over, and would bring InGameUI back over the pause menu.
    if (!m_gameWasInProgress && inProgress) {
        Hide("MainMenu", kHideDelay, kSwitchDuration, false);
        Hide("HowToPlay", kHideDelay, kSwitchDuration, false);
        Show("InGameUI", kShowDelay, kSwitchDuration, false);
    }
    m_gameWasInProgress = inProgress;
    if (GetWorld().Service<InputState>().KeyWentDown("Escape"))
        EscapePressed();
}

// Escape goes one step back, by the control a finger would press for it: the settings close first (the
// pause menu they were opened from stays), then the pause menu resumes the game, and in play it pauses.
// Where none of them is on screen (the start, the continue panel, the score card) it does nothing.
void EasyUI::EscapePressed() {
    for (std::string_view control : {"ButtonSettingsClose", "ButtonPauseClose", "ButtonPause"}) {
        if (UiControlBinding::Press(Node(), control))
            return;
    }
}

// The label list owns nothing. The world frees what was destroyed only after the late updates, so
// dropping destroyed labels here (and before every lookup) keeps the list off freed labels; only a
// label destroyed by a later late update of the same frame would slip through.
void EasyUI::LateUpdate() {
    DropDestroyedLabels();
}

void EasyUI::DropDestroyedLabels() {
    std::erase_if(m_labels, [](const TextLabel* label) { return label->IsDestroyed(); });
}

void EasyUI::Log(const std::string& line) {
    EasyUI* const self = Instance();
    if (self != nullptr)
        self->GetWorld().Logger().Write(line);
}

void EasyUI::SetTimeScale(float scale) {
    EasyUI* const self = Instance();
    if (self != nullptr)
        self->GetWorld().Clock().SetTimeScale(scale);
}

void EasyUI::Show(std::string_view elementName, float delay, float duration, bool windowOnly) {
    Log(TransitionLine("Show: ", elementName, delay, duration));
    Transition(elementName, 0.0f, 1.0f, delay, duration, windowOnly);
}

void EasyUI::Hide(std::string_view elementName, float delay, float duration, bool windowOnly) {
    Log(TransitionLine("Hide: ", elementName, delay, duration));
    Transition(elementName, 1.0f, 0.0f, delay, duration, windowOnly);
}

void EasyUI::ShowInternal(std::string_view menuName, float delay, float duration) {
    Show(menuName, delay, duration, false);
}

void EasyUI::HideInternal(std::string_view menuName, float delay, float duration) {
    Hide(menuName, delay, duration, false);
}

void EasyUI::SetGameUI(Canvas* /*canvas*/) {}

// Matches are appended without clearing the list, so Transition can collect several searches in
// one. A match does not end its branch: elements of the same name below it are found too.
void EasyUI::FindRecursive(SceneNode* t, std::string_view searchedName, std::vector<SceneNode*>& list,
                           int depth) {
    if (depth == kMaxSearchDepth || t == nullptr)
        return;
    if (t->Name() == searchedName)
        list.push_back(t);
    for (SceneNode* child : t->Children())
        FindRecursive(child, searchedName, list, depth + 1);
}

void EasyUI::Transition(std::string_view elementName, float /*startValue*/, float endValue, float /*delay*/,
                        float /*duration*/, bool windowOnly) {
    EasyUI* const self = Instance();
    if (self == nullptr)
        return;
    // The end value alone decides the state: Show passes 1 and switches on, Hide passes 0 and
    // switches off.
    const bool active = endValue >= 1.0f;
    SceneNode* managerNode = &self->Node();
    Canvas* const gameCanvas = State().m_gameCanvas;
    SceneNode* gameCanvasNode = gameCanvas != nullptr ? &gameCanvas->Node() : nullptr;

    std::vector<SceneNode*> found;
    // The order of the searches sets the priority: a window on the game canvas comes before one of
    // the same name in the menus, and the extensions come last.
    if (gameCanvasNode != nullptr)
        FindRecursive(gameCanvasNode, elementName, found, 0);
    FindRecursive(managerNode, elementName, found, 0);
    if (gameCanvasNode != nullptr) {
        // Switching "Summary" also looks for "SummaryExtension", on the game canvas only.
        FindRecursive(gameCanvasNode, std::string(elementName) + "Extension", found, 0);
    }

    int windowsSwitched = 0;
    for (SceneNode* node : found) {
        SceneNode* parent = node->Parent();
        // A window is a direct child of the menu root or of the game canvas. The null test on the
        // parent matters: a root node has no parent, which would otherwise equal a missing game
        // canvas and count as a window.
        const bool isWindow = parent != nullptr && (parent == managerNode || parent == gameCanvasNode);
        if (!isWindow) {
            // Elements deeper in a tree have no limit of one per name: all matches are switched,
            // unless the caller asked for windows only.
            if (!windowOnly)
                node->SetActive(active);
            continue;
        }
        // Logged before the check below, so a window that is then passed over leaves a line too.
        Log("Showing / Hiding Window: " + std::string(elementName));
        // One window per name, except the game canvas's extensions, which go along with it.
        if (windowsSwitched >= 1 && node->Name().find("Extension") == std::string::npos)
            continue;
        node->SetActive(active);
        ++windowsSwitched;
    }
}

// Every label whose node has this name gets the text, so one value can appear in several places.
void EasyUI::SetLabel(std::string_view labelName, std::string_view value, bool toUpper) {
    EasyUI* const self = Instance();
    if (self == nullptr)
        return;
    std::string text(value);
    if (toUpper)
        ToUpperAscii(text);
    self->DropDestroyedLabels();
    for (TextLabel* label : self->m_labels) {
        if (label->Node().Name() == labelName)
            label->SetText(text);
    }
}

void EasyUI::SetLabelFontSize(std::string_view labelName, float fontSize) {
    EasyUI* const self = Instance();
    if (self == nullptr)
        return;
    self->DropDestroyedLabels();
    for (TextLabel* label : self->m_labels) {
        if (label->Node().Name() == labelName)
            label->fontSize = fontSize;
    }
}

// Returns the first match in tree order, or null without a UI or a match. The world frees the
// label once it is destroyed, so look it up again rather than keep the pointer.
TextLabel* EasyUI::GetLabel(std::string_view name) {
    EasyUI* const self = Instance();
    if (self == nullptr)
        return nullptr;
    self->DropDestroyedLabels();
    for (TextLabel* label : self->m_labels) {
        if (label->Node().Name() == name)
            return label;
    }
    return nullptr;
}

// A name without a branch here is only logged. The static helpers cope with a missing UI
// themselves; the branches that use self directly have to test it.
void EasyUI::ButtonPressed(std::string_view buttonName) {
    EasyUI* const self = Instance();
    Log("Button pressed: " + std::string(buttonName));
    if (buttonName == "ButtonSettings") {
        Show("Settings", kShowDelay, kSwitchDuration, false);
        Hide("MainMenu", kHideDelay, kSwitchDuration, false);
    } else if (buttonName == "ButtonPause") {
        Show("MenuPause", kShowDelay, kSwitchDuration, false);
        Hide("InGameUI", kHideDelay, kSwitchDuration, false);
        // The clock stays stopped until something sets it again, as ButtonPauseClose and the
        // restart buttons do below.
        SetTimeScale(0.0f);
    } else if (buttonName == "ButtonPauseClose") {
        Hide("MenuPause", kHideDelay, kSwitchDuration, false);
        Show("InGameUI", kShowDelay, kSwitchDuration, false);
        SetTimeScale(1.0f);
    } else if (buttonName == "ButtonQuit") {
        if (self != nullptr)
            self->GetWorld().Service<HostQuit>().Request();
    } else if (buttonName == "ButtonShareReplay") {
        if (self != nullptr)
            self->GetWorld().Service<ReplaySharing>().Request();
    } else if (buttonName == "ButtonSummaryRestart" || buttonName == "ButtonPauseRestart" ||
               buttonName == "ButtonSummaryNextLevel") {
        // Restart can come from the pause menu or the score card, so both are hidden.
        Hide("MenuPause", kHideDelay, kSwitchDuration, false);
        Hide("Summary", kHideDelay, kSwitchDuration, false);
        // A game may have its in-progress flag up again before the next Update. With the old value
        // remembered, Update would see no rise, and InGameUI, hidden by the pause, would not come
        // back.
        if (self != nullptr)
            self->m_gameWasInProgress = false;
        // Time runs again before RestartGame, so a restart from the pause menu does not begin with
        // a stopped clock and the game can still set its own speed.
        SetTimeScale(1.0f);
        if (EasyGame* game = EasySystem::CurrentGame())
            game->RestartGame();
    }
}

// The value is the state before the press, so it is inverted: "On" for ButtonSound switches the
// sound off. Anything but "On" or "Off" is ignored.
void EasyUI::ToggleButtonPressed(std::string_view buttonName, std::string_view buttonValue) {
    EasyUI* const self = Instance();
    const bool wasOn = buttonValue == "On";
    if (!wasOn && buttonValue != "Off")
        return;
    if (buttonName == "ButtonSound") {
        EasyAudio::SetEnabled(!wasOn, false);
    } else if (buttonName == "ButtonHaptics") {
        EasyHaptic::SetEnabled(!wasOn);
    } else if (buttonName == "ButtonReducedMotion" || buttonName == "ButtonBoldObstacles") {
        const std::string_view setting =
            buttonName == "ButtonReducedMotion" ? look::kReducedMotion : look::kBoldObstacles;
        // Set before ApplySettings is called, so that the game finds the new value when it
        // refreshes its look.
        if (self != nullptr)
            look::Set(self->GetWorld(), setting, !wasOn);
        if (EasyGame* game = EasySystem::CurrentGame())
            game->ApplySettings();
    }
}

}  // namespace tumbler
