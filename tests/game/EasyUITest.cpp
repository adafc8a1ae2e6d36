/*
 * Tests the interface manager against small window trees built in each fixture: switching windows,
 * writing labels, handling buttons and toggles, and moving to the in-game interface when play
 * begins. Windows are added before StartUi and then driven through static EasyUI calls by name.
 * Results are read from the nodes' own active flags, the labels, the clock, the save store and the
 * log. Button and toggle behaviour is laid out as tables, so a new control is covered by adding a
 * row.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ShellWorld.h"
#include "game/EasyUI.h"
#include "platform/ui/TextLabel.h"
#include "shell/EasyAudio.h"
#include "shell/EasyHaptic.h"
#include "shell/EasyInput.h"

namespace tumbler::test {
namespace {

// ---- Transitions --------------------------------------------------------------------------------

// UI
//  +- Summary            (first)
//  +- Summary            (second)
//  +- MainMenu
//  |   +- Title          (nested)
//  +- Settings
//  |   +- Title          (nested)
//  +- Title              (a window)
//  +- MenuExtension      (twice)
class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.AddUi();
        summaryA = &w.UiNode("Summary");
        summaryB = &w.UiNode("Summary");
        SceneNode& mainMenu = w.UiNode("MainMenu");
        // The Title elements start hidden, while the other windows start shown, so both Show and
        // Hide have something visible to change.
        nestedTitleA = &w.UiNode("Title", &mainMenu, false);
        SceneNode& settings = w.UiNode("Settings");
        nestedTitleB = &w.UiNode("Title", &settings, false);
        windowTitle = &w.UiNode("Title", nullptr, false);
        extensionA = &w.UiNode("MenuExtension");
        extensionB = &w.UiNode("MenuExtension");
        w.StartUi();
    }
    ShellWorld w;
    SceneNode *summaryA, *summaryB, *nestedTitleA, *nestedTitleB, *windowTitle, *extensionA, *extensionB;
};

TEST_F(TransitionTest, OnlyTheFirstWindowOfANameIsSwitched) {
    EasyUI::Hide("Summary", 0.0f, 0.25f, false);
    EXPECT_FALSE(summaryA->ActiveSelf());
    EXPECT_TRUE(summaryB->ActiveSelf());
    // Both Summary windows match and each logs a line, although just the first is switched. The
    // log is compared whole, so nothing from start-up may be left in it.
    EXPECT_EQ(w.log.lines, (std::vector<std::string>{"Hide: Summary Delay: 0 Duration: 0.25",
                                                     "Showing / Hiding Window: Summary",
                                                     "Showing / Hiding Window: Summary"}));
}

TEST_F(TransitionTest, NestedElementsFollowUnlessWindowOnly) {
    // The last argument restricts the switch to windows. With true, the two Title nodes nested in
    // MainMenu and Settings must stay hidden.
    EasyUI::Show("Title", 0.25f, 0.25f, true);
    EXPECT_TRUE(windowTitle->ActiveSelf());
    EXPECT_FALSE(nestedTitleA->ActiveSelf());
    EXPECT_FALSE(nestedTitleB->ActiveSelf());

    // Hidden again so that the second Show has to switch the window as well as the nested
    // elements.
    windowTitle->SetActive(false);
    EasyUI::Show("Title", 0.25f, 0.25f, false);
    EXPECT_TRUE(windowTitle->ActiveSelf());
    EXPECT_TRUE(nestedTitleA->ActiveSelf());
    EXPECT_TRUE(nestedTitleB->ActiveSelf());
}

// This is the exception to the first-window rule: unlike the two Summary windows, both nodes of
// this name must change.
TEST_F(TransitionTest, EveryWindowNamedWithExtensionIsSwitched) {
    EasyUI::Hide("MenuExtension", 0.0f, 0.25f, false);
    EXPECT_FALSE(extensionA->ActiveSelf());
    EXPECT_FALSE(extensionB->ActiveSelf());
}

TEST_F(TransitionTest, NamesMatchExactlyAndAnUnknownNameOnlyLogs) {
    EasyUI::Hide("summary", 0.0f, 0.25f, false);
    EasyUI::Hide("Summar", 0.0f, 0.25f, false);
    EXPECT_TRUE(summaryA->ActiveSelf());
    // Each call logs its own line, but no window line follows, which shows that neither the wrong
    // case nor the shortened name matched anything.
    EXPECT_EQ(w.log.lines, (std::vector<std::string>{"Hide: summary Delay: 0 Duration: 0.25",
                                                     "Hide: Summar Delay: 0 Duration: 0.25"}));
}

TEST_F(TransitionTest, NumbersAreLoggedInTheirShortestForm) {
    w.UiNode("Popup");
    EasyUI::Show("Popup", 0.1f, 1.5f, false);
    EasyUI::Hide("Popup", 2.0f, 0.125f, false);
    // A float 0.1 is not exact, so printing it with full precision would add stray digits; the log
    // must show 0.1, and 2.0 must appear as a plain 2.
    EXPECT_TRUE(w.Logged("Show: Popup Delay: 0.1 Duration: 1.5"));
    EXPECT_TRUE(w.Logged("Hide: Popup Delay: 2 Duration: 0.125"));
}

TEST(TransitionDepthTest, TwentyLevelsBelowTheManagerIsOutOfReach) {
    ShellWorld w;
    SceneNode* parent = &w.AddUi();
    SceneNode* reachable = nullptr;
    SceneNode* unreachable = nullptr;
    for (int depth = 1; depth <= 20; ++depth) {
        // Each node becomes the parent of the next, giving one chain whose depth 1 is a direct
        // child of the manager. The two deepest nodes have names of their own so that each can be
        // addressed alone; depth 19 is the last one reached.
        parent = &w.UiNode(depth == 19 ? "Deep19" : depth == 20 ? "Deep20" : "Level", parent);
        if (depth == 19)
            reachable = parent;
        if (depth == 20)
            unreachable = parent;
    }
    w.StartUi();
    EasyUI::Hide("Deep19", 0.0f, 0.25f, false);
    EasyUI::Hide("Deep20", 0.0f, 0.25f, false);
    EXPECT_FALSE(reachable->ActiveSelf());
    EXPECT_TRUE(unreachable->ActiveSelf());
}

TEST(EasyUICreationTest, RegistersItsHitTesterWithTheInputDigest) {
    ShellWorld w;
    SceneNode& ui = w.AddUi();
    w.StartUi();
    ASSERT_EQ(EasyInput::GraphicRaycasters().size(), 1u);
    EXPECT_EQ(EasyInput::GraphicRaycasters()[0], ui.GetComponent<GraphicRaycaster>());
}

// ---- Labels -------------------------------------------------------------------------------------

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.AddUi();
        // This window is created first and so comes first in the tree. That puts scoreB ahead of
        // scoreA in tree order, although scoreA is created before it.
        SceneNode& hidden = w.UiNode("Summary", nullptr, false);
        scoreA = &w.UiNode("Score").AddComponent<TextLabel>();
        scoreB = &w.UiNode("Score", &hidden).AddComponent<TextLabel>();
        name = &w.UiNode("Name").AddComponent<TextLabel>();
        w.StartUi();
    }
    ShellWorld w;
    TextLabel *scoreA, *scoreB, *name;
};

TEST_F(LabelTest, SetLabelWritesEveryLabelOfTheName) {
    struct Case {
        const char* value;
        bool toUpper;
        const char* shown;
    };
    // Upper-casing changes letters and leaves digits and punctuation alone: Top 10! becomes TOP
    // 10!. The label inside the hidden window must be written too, and Name must stay empty.
    for (const Case& c : {Case{"best run", true, "BEST RUN"}, Case{"best run", false, "best run"},
                          Case{"Top 10!", true, "TOP 10!"}}) {
        EasyUI::SetLabel("Score", c.value, c.toUpper);
        EXPECT_EQ(scoreA->Text(), c.shown);
        EXPECT_EQ(scoreB->Text(), c.shown);
        EXPECT_EQ(name->Text(), "");
    }
}

TEST_F(LabelTest, FontSizeGoesToEveryLabelOfTheName) {
    EasyUI::SetLabelFontSize("Score", 50.0f);
    EXPECT_EQ(scoreA->fontSize, 50.0f);
    EXPECT_EQ(scoreB->fontSize, 50.0f);
    EXPECT_NE(name->fontSize, 50.0f);
}

TEST_F(LabelTest, GetLabelFindsTheFirstInTreeOrderOrNothing) {
    // The one inside the inactive window comes first: the window is the manager's first child.
    EXPECT_EQ(EasyUI::GetLabel("Score"), scoreB);
    EXPECT_EQ(EasyUI::GetLabel("Name"), name);
    EXPECT_EQ(EasyUI::GetLabel("Missing"), nullptr);
    EXPECT_EQ(EasyUI::GetLabel("score"), nullptr);
}

TEST_F(LabelTest, LabelsAddedLaterAreNotFoundAndDestroyedOnesAreDropped) {
    // Labels are collected at start-up, so one added afterwards is neither written nor found.
    TextLabel& late = w.UiNode("Late").AddComponent<TextLabel>();
    EasyUI::SetLabel("Late", "x", false);
    EXPECT_EQ(late.Text(), "");
    EXPECT_EQ(EasyUI::GetLabel("Late"), nullptr);

    w.world.Destroy(name->Node());
    w.world.Step(0.02f);
    // The manager collected this label at the start and it has since been destroyed. The call must
    // skip it instead of writing through a stale pointer.
    EasyUI::SetLabel("Name", "gone", false);
    EXPECT_EQ(EasyUI::GetLabel("Name"), nullptr);
}

// ---- Buttons and toggles ------------------------------------------------------------------------

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.AddGameTemplate();
        w.AddUi();
        // All six windows start shown. A test that needs one hidden has to hide it itself.
        for (const char* window : {"MainMenu", "HowToPlay", "InGameUI", "Settings", "MenuPause", "Summary"}) {
            windows.emplace_back(window, &w.UiNode(window));
        }
        w.StartUi();
        game = w.CurrentGame();
        ASSERT_NE(game, nullptr);
    }
    SceneNode& Window(const std::string& name) {
        for (auto& [n, node] : windows) {
            if (n == name)
                return *node;
        }
        ADD_FAILURE() << "no window " << name;
        // ADD_FAILURE does not end the test, so some valid node must be returned; the test is
        // already marked as failed.
        return *windows.front().second;
    }
    float TimeScale() const { return w.world.Clock().TimeScale(); }

    ShellWorld w;
    std::vector<std::pair<std::string, SceneNode*>> windows;
    RecordingGame* game = nullptr;
};

struct ButtonCase {
    const char* button;
    std::vector<std::pair<const char*, bool>> windows;  // what the press leaves each switched window at
    std::optional<float> timeScale;                     // none: left alone
    // True when the press starts a new game, which is noticed by the game-in-progress flag being
    // cleared.
    bool restarts;
};

class ButtonTableTest : public ControlsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTableTest, SwitchesItsWindowsAndSetsTheTimeScale) {
    const ButtonCase& c = GetParam();
    // Every window starts opposite to where the press should leave it, the rest shown.
    for (auto& [name, on] : c.windows)
        Window(name).SetActive(!on);
    // No button sets 0.5, so finding it afterwards means that the press left the time scale alone.
    w.world.Clock().SetTimeScale(0.5f);
    // Raised so that a restart has something to clear. No frame is stepped before the checks,
    // because the rise itself would switch windows and blur the result.
    game->SetGameInProgress(true);

    EasyUI::ButtonPressed(c.button);

    EXPECT_EQ(w.log.lines.front(), std::string("Button pressed: ") + c.button);
    for (auto& [name, node] : windows) {
        // A window that the row does not list must still be shown, so a press that switches too
        // much fails as well.
        bool expected = true;
        for (auto& [switched, on] : c.windows) {
            if (name == switched)
                expected = on;
        }
        if (c.restarts && name == "HowToPlay")
            expected = true;  // the new game shows it
        EXPECT_EQ(node->ActiveSelf(), expected) << name;
    }
    EXPECT_EQ(TimeScale(), c.timeScale.value_or(0.5f));
    EXPECT_EQ(game->GameInProgress(), !c.restarts);
}

// The last two rows expect no change at all: ButtonShop switches no window here, and buttonpause
// shows that names are case-sensitive. The three restart buttons share one expected outcome,
// including a time scale of 1.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonTableTest,
    ::testing::Values(
        ButtonCase{"ButtonSettings", {{"Settings", true}, {"MainMenu", false}}, std::nullopt, false},
        ButtonCase{"ButtonPause", {{"MenuPause", true}, {"InGameUI", false}}, 0.0f, false},
        ButtonCase{"ButtonPauseClose", {{"MenuPause", false}, {"InGameUI", true}}, 1.0f, false},
        ButtonCase{"ButtonSummaryRestart", {{"MenuPause", false}, {"Summary", false}}, 1.0f, true},
        ButtonCase{"ButtonPauseRestart", {{"MenuPause", false}, {"Summary", false}}, 1.0f, true},
        ButtonCase{"ButtonSummaryNextLevel", {{"MenuPause", false}, {"Summary", false}}, 1.0f, true},
        ButtonCase{"ButtonShop", {}, std::nullopt, false},
        ButtonCase{"buttonpause", {}, std::nullopt, false}),
    [](const auto& param) { return std::string(param.param.button); });

TEST_F(ControlsTest, PauseThenRestartLeavesTimeRunning) {
    EasyUI::ButtonPressed("ButtonPause");
    EXPECT_EQ(TimeScale(), 0.0f);
    // Restarting from the pause menu has to undo the pause itself, as the close button is not
    // pressed on this path. Otherwise the new game would begin frozen.
    EasyUI::ButtonPressed("ButtonPauseRestart");
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(Window("MenuPause").ActiveSelf());
}

TEST(ControlsWithoutGameTest, RestartOnlyHidesItsWindowsAndResumesTime) {
    ShellWorld w;
    w.AddUi();
    SceneNode& summary = w.UiNode("Summary");
    // Starting a new game is what shows this window. With no game it must stay hidden, while the
    // button's own work still happens.
    SceneNode& howToPlay = w.UiNode("HowToPlay", nullptr, false);
    w.StartUi();
    w.world.Clock().SetTimeScale(0.0f);
    EasyUI::ButtonPressed("ButtonSummaryRestart");
    EXPECT_FALSE(summary.ActiveSelf());
    EXPECT_FALSE(howToPlay.ActiveSelf());
    EXPECT_EQ(w.world.Clock().TimeScale(), 1.0f);
    w.world.Step(0.02f);  // no game counts as no game in progress
    EXPECT_FALSE(summary.ActiveSelf());
}

struct ToggleCase {
    const char* name;
    const char* toggle;
    // The state the toggle shows at the moment of the press, not the state wanted: On asks for the
    // switch to be turned off.
    const char* value;
    bool soundBefore, hapticsBefore;
    bool soundAfter, hapticsAfter;
};

class ToggleTableTest : public ControlsTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleTableTest, TurnsTheSwitchAwayFromTheStateShownAndStoresIt) {
    const ToggleCase& c = GetParam();
    // Both switches are set beforehand, so a row also proves that the toggle it does not name
    // keeps its value.
    EasyAudio::SetEnabled(c.soundBefore);
    EasyHaptic::SetEnabled(c.hapticsBefore);

    EasyUI::ToggleButtonPressed(c.toggle, c.value);

    EXPECT_EQ(EasyAudio::GetEnabled(), c.soundAfter);
    EXPECT_EQ(EasyHaptic::GetEnabled(), c.hapticsAfter);
    EXPECT_EQ(EasySaveData::GetIntValue("SoundEnabled", -1), c.soundAfter ? 1 : 0);
    EXPECT_EQ(EasySaveData::GetIntValue("HapticsEnabled", -1), c.hapticsAfter ? 1 : 0);
}

// ButtonSound with On turns sound off and leaves haptics on. A value other than the exact On or
// Off, such as on or an empty text, changes nothing, and neither does an unknown toggle name.
INSTANTIATE_TEST_SUITE_P(
    Toggles, ToggleTableTest,
    ::testing::Values(ToggleCase{"SoundOn", "ButtonSound", "On", true, true, false, true},
                      ToggleCase{"SoundOff", "ButtonSound", "Off", false, true, true, true},
                      ToggleCase{"HapticsOn", "ButtonHaptics", "On", true, true, true, false},
                      ToggleCase{"HapticsOff", "ButtonHaptics", "Off", true, false, true, true},
                      ToggleCase{"LowerCaseValue", "ButtonSound", "on", true, true, true, true},
                      ToggleCase{"EmptyValue", "ButtonHaptics", "", false, false, false, false},
                      ToggleCase{"OtherToggle", "ButtonMusic", "On", true, true, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- The switch to the in-game interface --------------------------------------------------------

TEST_F(ControlsTest, EveryRiseOfTheGameInProgressSwitchesToTheInGameInterface) {
    // Hidden first so that its later appearance is due to the switch. The first frame runs with no
    // game in progress and must leave the main menu alone.
    Window("InGameUI").SetActive(false);
    w.world.Step(0.02f);
    EXPECT_TRUE(Window("MainMenu").ActiveSelf());

    game->SetGameInProgress(true);
    w.world.Step(0.02f);
    EXPECT_FALSE(Window("MainMenu").ActiveSelf());
    EXPECT_FALSE(Window("HowToPlay").ActiveSelf());
    EXPECT_TRUE(Window("InGameUI").ActiveSelf());

    // Only the rise switches: a menu shown during play stays.
    Window("MainMenu").SetActive(true);
    w.world.Step(0.02f);
    EXPECT_TRUE(Window("MainMenu").ActiveSelf());

    game->SetGameInProgress(false);
    // A frame runs while the flag is down, so that the next rise counts as a new one. It must hide
    // the main menu again, which was put back above.
    w.world.Step(0.02f);
    game->SetGameInProgress(true);
    w.world.Step(0.02f);
    EXPECT_FALSE(Window("MainMenu").ActiveSelf());
}

}  // namespace
}  // namespace tumbler::test
