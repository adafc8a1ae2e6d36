// The window manager's canvas: the shell's windows by their names, the pause menu and the settings.
// Every control is bound by its node name to the window manager's entry points.

#include "game/EasyUI.h"
#include "game/UiControlBinding.h"
#include "platform/HostQuit.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "scene/SceneParts.h"
#include "scene/assets/Primitives.h"
#include "scene/ui/UiFactory.h"
#include "shell/EasyAudio.h"
#include "shell/EasyHaptic.h"
#include "tower/LookSettings.h"

namespace tumbler {

namespace {
const ColorF kPanel{0.08f, 0.07f, 0.16f, 0.82f};
const ColorF kAccent{1.0f, 0.24f, 0.5f, 1.0f};
const ColorF kSoft{1.0f, 1.0f, 1.0f, 0.22f};
const ColorF kGlass{0.08f, 0.05f, 0.16f, 0.26f};

SceneNode& Window(UiFactory& ui, SceneNode& canvas, std::string_view name, bool active) {
    SceneNode& w = ui.Rect(canvas, name, Anchor::Fill(), {0.0f, 0.0f});
    w.SetActive(active);
    return w;
}

// A dimmed full-screen panel that swallows touches, so a press on the menu never reaches the game.
SceneNode& Dimmer(UiFactory& ui, SceneNode& window, ColorF color = kPanel) {
    SceneNode& dim = ui.Rect(window, "Dim", Anchor::Fill(), {0.0f, 0.0f});
    ui.Picture(dim, nullptr, color, true);
    return dim;
}
}  // namespace

SceneNode& BuildWindowManager(World& world, const Content& content) {
    (void)content;
    UiFactory ui(world);
    // The shape of the menus' wide buttons, made at their size so the ends stay round; the switches
    // keep a shorter one that suits their knobs.
    auto pill = Pill(560, 160, "Pill");
    auto knob = RoundedRect(256, 128, 64, "Knob");
    auto round = RoundedRect(128, 128, 64, "Round");

    SceneNode& root = world.CreateNode("UI");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = 10;
    root.AddComponent<GraphicRaycaster>();

    // Nothing shows between games: the menu and the how-to windows are there for the shell's restart
    // controls, which show "HowToPlay" again.
    SceneNode& mainMenu = Window(ui, root, "MainMenu", false);
    SceneNode& title = ui.Rect(mainMenu, "Title", Anchor::Center(), {900, 200}, {0, 300});
    ui.Label(title, "TUMBLER", 140, ColorF::White());
    ui.TextButton(mainMenu, "ButtonSettings", Anchor::Center(), {520, 150}, {0, -100}, "SETTINGS", kAccent,
                  ColorF::White(), pill);

    SceneNode& howTo = Window(ui, root, "HowToPlay", false);
    SceneNode& hint = ui.Rect(howTo, "Hint", Anchor::Bottom(), {960, 200}, {0, 330});
    ui.Label(hint, "Hold to smash through the rings.\nAvoid the dark ones!", 50, ColorF(1, 1, 1, 0.9f));

    SceneNode& inGame = Window(ui, root, "InGameUI", false);
    // A dark glass disc with two white bars: it reads on the palest backdrop and on the darkest.
    Button& pause = ui.TextButton(inGame, "ButtonPause", Anchor::TopRight(), {130, 130}, {-40, -60}, "",
                                  kGlass, ColorF::White(), round);
    auto bar = RoundedRect(18, 52, 7, "PauseBar");
    for (float x : {-15.0f, 15.0f}) {
        SceneNode& b = ui.Rect(pause.Node(), "Bar", Anchor::Center(), {18, 52}, {x, 0});
        ui.Picture(b, bar, ColorF::White());
    }

    SceneNode& menuPause = Window(ui, root, "MenuPause", false);
    Dimmer(ui, menuPause);
    SceneNode& paused = ui.Rect(menuPause, "Title", Anchor::Center(), {900, 200}, {0, 420});
    ui.Label(paused, "PAUSED", 120, ColorF::White());
    ui.TextButton(menuPause, "ButtonPauseClose", Anchor::Center(), {560, 160}, {0, 150}, "RESUME", kAccent,
                  ColorF::White(), pill);
    ui.TextButton(menuPause, "ButtonPauseRestart", Anchor::Center(), {560, 160}, {0, -50}, "RESTART", kSoft,
                  ColorF::White(), pill);
    ui.TextButton(menuPause, "ButtonSettings", Anchor::Center(), {560, 160}, {0, -250}, "SETTINGS", kSoft,
                  ColorF::White(), pill);
    // The host answers it with the link of the game so far.
    ui.TextButton(menuPause, "ButtonShareReplay", Anchor::Center(), {560, 160}, {0, -450}, "SHARE REPLAY",
                  kSoft, ColorF::White(), pill);
    // Only where the host can end the run (a window; not a page, whose tab is the browser's).
    if (world.Service<HostQuit>().Offered()) {
        ui.TextButton(menuPause, "ButtonQuit", Anchor::Center(), {560, 160}, {0, -650}, "QUIT", kSoft,
                      ColorF::White(), pill);
    }

    SceneNode& settings = Window(ui, root, "Settings", false);
    // Opened from the pause menu, which stays up underneath: opaque, so its buttons do not show
    // through between the switches.
    Dimmer(ui, settings, kPanel.WithAlpha(1.0f));
    SceneNode& stitle = ui.Rect(settings, "Title", Anchor::Center(), {900, 200}, {0, 420});
    ui.Label(stitle, "SETTINGS", 110, ColorF::White());
    ui.LabelledToggle(settings, "ButtonSound", {0, 230}, "Sound", knob);
    ui.LabelledToggle(settings, "ButtonHaptics", {0, 70}, "Haptics", knob);
    ui.LabelledToggle(settings, "ButtonReducedMotion", {0, -90}, "Reduce motion", knob);
    ui.LabelledToggle(settings, "ButtonBoldObstacles", {0, -250}, "Bold obstacles", knob);
    Button& close = ui.TextButton(settings, "ButtonSettingsClose", Anchor::Center(), {560, 160}, {0, -450},
                                  "DONE", kAccent, ColorF::White(), pill);
    // Not one of the manager's named buttons: it closes its own window through the manager.
    close.onClick = [] { EasyUI::Hide("Settings", 0.0f, 0.25f, false); };

    SceneNode& summary = Window(ui, root, "Summary", false);
    Dimmer(ui, summary);
    ui.TextButton(summary, "ButtonSummaryRestart", Anchor::Center(), {560, 160}, {0, 0}, "PLAY AGAIN",
                  kAccent, ColorF::White(), pill);

    BindNamedControls(root);
    // The manager collects its labels and registers its canvas at creation: add it last.
    root.AddComponent<EasyUI>();
    return root;
}

void BindNamedControls(SceneNode& node) {
    // Every "Button..." control goes to the manager by its name; a control already given an action
    // (like the settings' close button) keeps it.
    if (node.Name().rfind("Button", 0) == 0) {
        if (Button* b = node.GetComponent<Button>(); b != nullptr && !b->onClick)
            UiControlBinding::BindButton(*b);
        if (Toggle* t = node.GetComponent<Toggle>(); t != nullptr && !t->onValueChanged) {
            UiControlBinding::BindToggle(*t);
        }
    }
    for (SceneNode* child : node.Children())
        BindNamedControls(*child);
}

void ShowStoredSwitches(SceneNode& uiRoot) {
    auto show = [&](std::string_view name, bool on) {
        for (SceneNode* n = uiRoot.FindDescendant(name); n != nullptr; n = nullptr) {
            if (Toggle* t = n->GetComponent<Toggle>())
                t->SetIsOnWithoutNotify(on);
        }
    };
    show("ButtonSound", EasyAudio::GetEnabled());
    show("ButtonHaptics", EasyHaptic::GetEnabled());
    show("ButtonReducedMotion", look::IsOn(uiRoot.GetWorld(), look::kReducedMotion));
    show("ButtonBoldObstacles", look::IsOn(uiRoot.GetWorld(), look::kBoldObstacles));
}

}  // namespace tumbler
