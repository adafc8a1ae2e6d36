/*
 * Drives image fills, buttons and toggles through their public calls. The fill tests need no
 * scene, since they check a stored amount and plain rectangle arithmetic. The control tests share
 * a fixture with one world and one node; they add the widget to that node, press it directly, and
 * read the outcome from a click counter, a list of reported values or the active flag of the
 * toggle's graphic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "UiTestScene.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

namespace tumbler {
namespace {

using test::NearRect;

TEST(UiImage, FillAmountIsClampedWhenSet) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // NaN fails both a below-zero and an above-one comparison, so a plain clamp could let it
    // through; here it must come out as 0.
    const struct {
        float in, out;
    } cases[] = {
        {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f},  {-0.05f, 0.0f},
        {1.5f, 1.0f},   {kInf, 1.0f}, {-kInf, 0.0f}, {std::nanf(""), 0.0f},
    };
    Image image;
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);  // a new image shows whole
    for (const auto& c : cases) {
        image.SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.out) << c.in;
    }
}

TEST(UiImage, LinearFillsCoverPartOfTheRectangle) {
    const PixelRect rect{100, 200, 400, 80};
    EXPECT_TRUE(NearRect(FilledRect(rect, FillMethod::Horizontal, 0.25f), {100, 200, 100, 80}));
    // A quarter of 80 is 20, and y grows downwards, so the strip starts at 200 + 80 - 20 = 260.
    EXPECT_TRUE(
        NearRect(FilledRect(rect, FillMethod::Vertical, 0.25f), {100, 260, 400, 20}));  // from the bottom
    // FilledRect limits the amount itself: 2 counts as 1, and -1 as 0, which leaves a strip of no
    // height at the bottom edge, 280.
    EXPECT_TRUE(NearRect(FilledRect(rect, FillMethod::Horizontal, 2.0f), rect));
    EXPECT_TRUE(NearRect(FilledRect(rect, FillMethod::Vertical, -1.0f), {100, 280, 400, 0}));
    EXPECT_TRUE(NearRect(FilledRect(rect, FillMethod::Radial, 0.3f), rect));
}

class UiControls : public ::testing::Test {
protected:
    World world;
    // Must stay below world: members are initialised in order of declaration, and this one is
    // created by world.
    SceneNode& node = world.CreateNode("ButtonSound");
};

TEST_F(UiControls, ButtonRunsItsActionOnlyWhileInteractableAndLive) {
    int clicks = 0;
    Button& button = node.AddComponent<Button>();
    button.onClick = [&] { ++clicks; };
    EXPECT_TRUE(button.Press());
    button.interactable = false;
    EXPECT_FALSE(button.Press());
    button.interactable = true;
    // The previous condition is put back first, so this refusal can come from the enabled flag
    // alone.
    button.SetEnabled(false);
    EXPECT_FALSE(button.Press());
    button.SetEnabled(true);
    node.SetActive(false);
    EXPECT_FALSE(button.Press());
    EXPECT_EQ(clicks, 1);

    node.SetActive(true);
    button.onClick = nullptr;
    EXPECT_TRUE(button.Press());  // no action is not a fault
}

TEST_F(UiControls, TogglePressFlipsAndReportsTheNewState) {
    SceneNode& check = world.CreateNode("Check", &node);
    Toggle& toggle = node.AddComponent<Toggle>();
    toggle.graphic = &check;
    std::vector<bool> changes;
    toggle.onValueChanged = [&](bool on) { changes.push_back(on); };

    // Moves the graphic along with the state but adds nothing to changes.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check.ActiveSelf());
    EXPECT_TRUE(toggle.Press());
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.ActiveSelf());
    toggle.SetIsOn(false);  // unchanged: no report
    toggle.SetIsOn(true);
    toggle.interactable = false;
    EXPECT_FALSE(toggle.Press());
    EXPECT_TRUE(toggle.IsOn());
    // The false came from the accepted press, the true from SetIsOn(true).
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(UiControls, ClonedToggleShowsItsStateOnItsOwnGraphic) {
    SceneNode& check = world.CreateNode("Check", &node);
    Toggle& toggle = node.AddComponent<Toggle>();
    toggle.graphic = &check;
    toggle.SetIsOnWithoutNotify(true);

    SceneNode& copy = world.Clone(node);
    Toggle* cloned = copy.GetComponent<Toggle>();
    ASSERT_NE(cloned, nullptr);
    // The copied pointer must lead to the copy's own child; otherwise switching the clone off
    // would hide the original's check mark.
    ASSERT_EQ(cloned->graphic, copy.FindChild("Check"));
    cloned->SetIsOn(false);
    EXPECT_FALSE(copy.FindChild("Check")->ActiveSelf());
    EXPECT_TRUE(check.ActiveSelf());
}

}  // namespace
}  // namespace tumbler
