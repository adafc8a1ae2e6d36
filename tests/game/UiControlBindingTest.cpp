/*
 * Presses UI controls bound through UiControlBinding and judges them by what reaches the game: a
 * log line, the clock's time scale and the audio switch. The fixture puts a Button and, under a
 * Settings node, a Toggle in place before StartUi runs, and the tests then do their own binding.
 */
#include <gtest/gtest.h>

#include "ShellWorld.h"
#include "game/UiControlBinding.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "shell/EasyAudio.h"

namespace tumbler::test {
namespace {

class UiControlBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = &w.AddUi();
        pause = &w.UiNode("ButtonPause").AddComponent<Button>();
        SceneNode& settings = w.UiNode("Settings");
        sound = &w.UiNode("ButtonSound", &settings).AddComponent<Toggle>();
        w.StartUi();
    }
    ShellWorld w;
    SceneNode* ui = nullptr;
    Button* pause = nullptr;
    Toggle* sound = nullptr;
};

TEST_F(UiControlBindingTest, ABoundButtonReachesTheWindowManagerByItsName) {
    ASSERT_TRUE(UiControlBinding::BindByName(*ui, "ButtonPause"));
    EXPECT_TRUE(UiControlBinding::Press(*ui, "ButtonPause"));
    EXPECT_TRUE(w.Logged("Button pressed: ButtonPause"));
    EXPECT_EQ(w.world.Clock().TimeScale(), 0.0f);
}

TEST_F(UiControlBindingTest, ABoundToggleReportsTheStateItShowedBeforeThePress) {
    UiControlBinding::BindByName(*ui, "ButtonSound");
    // Setting the state silently gives the test a known start. A press from on must leave audio
    // disabled and the next one, from off, enabled, so a handler that read the state after the
    // flip would fail both checks.
    sound->SetIsOnWithoutNotify(true);
    ASSERT_TRUE(UiControlBinding::Press(*ui, "ButtonSound"));
    EXPECT_FALSE(EasyAudio::GetEnabled());
    ASSERT_TRUE(UiControlBinding::Press(*ui, "ButtonSound"));
    EXPECT_TRUE(EasyAudio::GetEnabled());
}

TEST_F(UiControlBindingTest, APressDoesWhatAClickDoesAndNoMore) {
    UiControlBinding::BindButton(*pause);
    pause->interactable = false;
    EXPECT_FALSE(UiControlBinding::Press(*ui, "ButtonPause"));
    // Made interactable again so that the inactive node is the only reason left for the second
    // refusal.
    pause->interactable = true;
    pause->Node().SetActive(false);
    EXPECT_FALSE(UiControlBinding::Press(*ui, "ButtonPause"));
    EXPECT_FALSE(w.Logged("Button pressed: ButtonPause"));
    EXPECT_FALSE(UiControlBinding::Press(*ui, "ButtonMissing"));
    EXPECT_FALSE(UiControlBinding::BindByName(*ui, "ButtonMissing"));
    EXPECT_FALSE(UiControlBinding::BindByName(*ui, "Settings"));  // a node without a control
}

TEST_F(UiControlBindingTest, ACloneOfABoundButtonKeepsItsAction) {
    UiControlBinding::BindButton(*pause);
    SceneNode& copy = w.world.Clone(pause->Node(), ui);
    // The original is gone before the copy is pressed, so the copied action cannot lean on the
    // first button or its node.
    w.world.Destroy(pause->Node());
    w.world.Step(0.02f);
    ASSERT_TRUE(copy.GetComponent<Button>()->Press());
    EXPECT_TRUE(w.Logged("Button pressed: ButtonPause"));
}

}  // namespace
}  // namespace tumbler::test
