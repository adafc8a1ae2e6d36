/*
 * Checks which UI elements lie under a screen point and which control a press there reaches. The
 * fixture builds one small scene, and the tests query it at fixed points on three levels: the
 * raycaster's hit list, its click on one canvas, and the registry's choice between canvases. A
 * derived fixture lays a second canvas on top and feeds pointer input frame by frame, so that an
 * event system turns presses and releases into clicks. Outcomes are read from node names, click
 * counters and the toggle's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/InputState.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiEventSystem.h"

namespace tumbler {
namespace {

// On the 1080 x 1920 reference screen: a decorative background, a 400 x 400 panel that takes hits at
// the centre, a 200 x 100 button on it with a label and an icon, and a toggle near the top.
class UiHitTest : public ::testing::Test {
protected:
    // One canvas unit is one pixel on the reference screen, so the sizes in SetUp read as pixels:
    // the button spans x 440 to 640 and the panel 340 to 740, which puts kPanelOnly at x 390
    // between their left edges.
    static constexpr Vec2 kCentre{540, 960};
    static constexpr Vec2 kPanelOnly{540 - 150, 960};  // on the panel, off the button
    static constexpr Vec2 kEmpty{50, 50};
    static constexpr Vec2 kToggleAt{540, 200};

    void SetUp() override {
        // Covers the whole canvas but leaves raycastTarget at its default, so kEmpty yields no hit
        // although something is drawn there.
        SceneNode& background = scene.world.CreateNode("Background", scene.root);
        background.AddComponent<UIRect>().Stretch();
        background.AddComponent<Image>();  // decorative

        panel = &scene.Element("Panel", nullptr, {400, 400});
        panel->AddComponent<Image>().raycastTarget = true;

        buttonNode = &scene.Element("Button", panel, {200, 100});
        button = &buttonNode->AddComponent<Button>();
        button->onClick = [this] { ++clicks; };
        scene.Element("Label", buttonNode, {200, 100}).AddComponent<TextLabel>().SetText("Play");
        icon = &scene.Element("Icon", buttonNode, {40, 40});
        // The icon takes hits as well, so a press at the centre lands on a child of the button and
        // has to find its way up to it.
        icon->AddComponent<Image>().raycastTarget = true;

        // Offsets point up while screen y runs down: 960 - 760 puts the toggle's centre at y 200,
        // which is kToggleAt.
        toggleNode = &scene.Element("Toggle", nullptr, {100, 100}, {0, 760});
        toggle = &toggleNode->AddComponent<Toggle>();
    }

    // Keeps the raycaster's order, so the first name is the topmost element. The canvas check is
    // an EXPECT because gtest's ASSERT macros return without a value and can't be used in a
    // function that returns one.
    std::vector<std::string> HitNames(Vec2 point) {
        std::vector<UiHit> hits;
        scene.raycaster->Raycast(point, hits);
        std::vector<std::string> names;
        for (const UiHit& h : hits) {
            EXPECT_EQ(h.canvas, scene.canvas);
            names.push_back(h.node->Name());
        }
        return names;
    }

    using Names = std::vector<std::string>;

    test::UiTestScene scene;
    // Non-owning shortcuts set in SetUp; they are good only as long as their nodes stay in the
    // scene's world.
    SceneNode* panel = nullptr;
    SceneNode* buttonNode = nullptr;
    SceneNode* icon = nullptr;
    SceneNode* toggleNode = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    int clicks = 0;
};

TEST_F(UiHitTest, ListsHitTargetsUnderThePointTopmostFirst) {
    EXPECT_EQ(HitNames(kCentre), (Names{"Icon", "Button", "Panel"}));
    EXPECT_EQ(HitNames(kPanelOnly), (Names{"Panel"}));
    EXPECT_EQ(HitNames(kToggleAt), (Names{"Toggle"}));
    EXPECT_EQ(HitNames(kEmpty), Names{});  // the background and the label take no hits
}

TEST_F(UiHitTest, InactiveDisabledAndNonTargetElementsAreSkipped) {
    icon->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(HitNames(kCentre), (Names{"Button", "Panel"}));
    // Disabling the component takes just the button out of the list; its node stays active, and
    // the panel below still takes the hit.
    button->SetEnabled(false);
    EXPECT_EQ(HitNames(kCentre), (Names{"Panel"}));
    button->SetEnabled(true);
    panel->SetActive(false);  // takes its children along
    EXPECT_EQ(HitNames(kCentre), Names{});
    panel->SetActive(true);

    scene.raycaster->SetEnabled(false);
    EXPECT_EQ(HitNames(kCentre), Names{});
    scene.raycaster->SetEnabled(true);
    scene.canvas->SetEnabled(false);
    EXPECT_EQ(HitNames(kCentre), Names{});
}

TEST_F(UiHitTest, AppendsToWhatTheListHoldsAndEdgesBelongToOneSide) {
    // The dummy first entry shows that Raycast adds to the list without clearing it, so a caller
    // that reuses a list must empty it first.
    std::vector<UiHit> hits{{nullptr, nullptr}};
    scene.raycaster->Raycast(kPanelOnly, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].node, panel);
    // The panel spans x 340 up to, not including, 740.
    EXPECT_EQ(HitNames({340, 960}), (Names{"Panel"}));
    EXPECT_EQ(HitNames({740, 960}), Names{});
}

TEST_F(UiHitTest, HitsFollowTheScreenSize) {
    scene.SetScreen(810, 1080);
    scene.canvas->matchWidthOrHeight = 0.0f;  // 0.75 px per unit; the canvas centre is (405, 540)
    EXPECT_EQ(HitNames({405, 540}), (Names{"Icon", "Button", "Panel"}));
    // 80 px / 0.75 is about 107 units, past the button's half width of 100 but within the panel's
    // 200. Without the scaling, 80 would still count as on the button.
    EXPECT_EQ(HitNames({405 + 80, 540}), (Names{"Panel"}));  // 107 units right: off the button
}

TEST_F(UiHitTest, ClickPressesTheControlThatHandlesTheTopmostHit) {
    EXPECT_TRUE(scene.raycaster->Click(kCentre));  // the icon's press goes to its button
    EXPECT_EQ(clicks, 1);
    // The panel is hit but has no control on it or above it, so Click reports false just as it
    // does over empty space.
    EXPECT_FALSE(scene.raycaster->Click(kPanelOnly));
    EXPECT_FALSE(scene.raycaster->Click(kEmpty));
    EXPECT_EQ(clicks, 1);

    EXPECT_TRUE(scene.raycaster->Click(kToggleAt));
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(UiHitTest, NonInteractableButtonStillTakesThePressButDoesNothing) {
    button->interactable = false;
    EXPECT_EQ(HitNames(kCentre), (Names{"Icon", "Button", "Panel"}));
    // The disabled control is still found, so the press stops there and doesn't fall through to
    // what lies below; only Click's result tells that nothing happened.
    EXPECT_EQ(scene.raycaster->ControlAt(kCentre), button);
    EXPECT_FALSE(scene.raycaster->Click(kCentre));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiHitTest, AnElementOnTopThatIsNoControlSwallowsThePress) {
    // Created last under the root, so it is drawn over the panel and its button. It has an Image
    // that takes hits but no control.
    SceneNode& overlay = scene.world.CreateNode("Overlay", scene.root);
    overlay.AddComponent<UIRect>().Stretch();
    overlay.AddComponent<Image>().raycastTarget = true;
    EXPECT_EQ(HitNames(kCentre).front(), "Overlay");
    EXPECT_EQ(scene.raycaster->ControlAt(kCentre), nullptr);
    EXPECT_FALSE(scene.raycaster->Click(kCentre));
    EXPECT_EQ(clicks, 0);
}

// A second canvas with a button over the first one's button.
class UiClicks : public UiHitTest {
protected:
    // The base SetUp must run first: it builds the first canvas's elements, and the new canvas
    // ends up on top at equal sort order because it is added later.
    void SetUp() override {
        UiHitTest::SetUp();
        SceneNode& root = scene.world.CreateNode("Overlay");
        overlay = &root.AddComponent<Canvas>();
        root.AddComponent<GraphicRaycaster>();
        SceneNode& b = scene.Element("OverlayButton", &root, {100, 100});
        b.AddComponent<Button>().onClick = [this] { ++overlayClicks; };
    }

    // One host frame: what the pointer did, then the world's step.
    void Frame(bool down, bool up, Vec2 at) {
        // BeginFrame comes before the new events and Step after them, so the world's step sees
        // this frame's input. With both flags set, the press is delivered before the release; a
        // move is sent only when neither is set.
        InputState& input = scene.world.Service<InputState>();
        input.BeginFrame();
        if (down)
            input.OnPointerDown(at);
        if (!down && !up)
            input.OnPointerMove(at);
        if (up)
            input.OnPointerUp(at);
        scene.world.Step(1.0f / 60.0f);
    }

    Canvas* overlay = nullptr;
    int overlayClicks = 0;
};

TEST_F(UiClicks, TheTopmostCanvasWithAHitTakesThePress) {
    CanvasRegistry& canvases = scene.world.Service<CanvasRegistry>();
    EXPECT_EQ(canvases.InDrawOrder(), (std::vector<Canvas*>{scene.canvas, overlay}));
    EXPECT_TRUE(canvases.ClickAt(kCentre));
    EXPECT_EQ(overlayClicks, 1);

    overlay->sortOrder = -1;  // now drawn first, so underneath
    EXPECT_EQ(canvases.InDrawOrder(), (std::vector<Canvas*>{overlay, scene.canvas}));
    EXPECT_TRUE(canvases.ClickAt(kCentre));
    EXPECT_EQ(clicks, 1);

    overlay->sortOrder = 5;
    // Only the hit-tester is off, so the press passes to the canvas below even though this one has
    // the higher sort order.
    overlay->Node().GetComponent<GraphicRaycaster>()->SetEnabled(false);  // shown, but takes no presses
    EXPECT_TRUE(canvases.ClickAt(kCentre));
    EXPECT_EQ(clicks, 2);
    overlay->Node().GetComponent<GraphicRaycaster>()->SetEnabled(true);

    overlay->Node().SetActive(false);
    EXPECT_EQ(canvases.InDrawOrder(), (std::vector<Canvas*>{scene.canvas}));
    EXPECT_TRUE(canvases.ClickAt(kToggleAt));  // through to the lower canvas away from the overlay
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(overlayClicks, 1);
}

TEST_F(UiClicks, APressAndReleaseOverTheSameControlClicksIt) {
    overlay->Node().SetActive(false);
    // Presses fed through InputState reach the controls by way of this component, unlike the
    // direct ClickAt calls above.
    scene.world.CreateNode("EventSystem").AddComponent<UiEventSystem>();

    Frame(true, false, kCentre);
    EXPECT_EQ(clicks, 0);  // not on the way down
    // The pointer slides 20 px while held and stays on the button, which reaches 100 px either
    // way, so the release still counts.
    Frame(false, false, {kCentre.x + 20, kCentre.y});
    Frame(false, true, {kCentre.x + 20, kCentre.y});
    EXPECT_EQ(clicks, 1);

    Frame(true, true, kCentre);  // a tap within one frame
    EXPECT_EQ(clicks, 2);

    // Three presses that must not click follow; the count is checked once after them and has to
    // stay at 2.
    Frame(true, false, kCentre);  // released off the button
    Frame(false, true, kEmpty);
    Frame(true, false, kEmpty);  // pressed elsewhere, released on it
    Frame(false, true, kCentre);
    Frame(true, false, kCentre);  // pressed, then the button is made non-interactable
    button->interactable = false;
    Frame(false, true, kCentre);
    EXPECT_EQ(clicks, 2);

    button->interactable = true;
    Frame(true, false, kToggleAt);
    Frame(false, true, kToggleAt);
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(UiClicks, AControlDestroyedWhileHeldIsNotClickedNorItsSuccessor) {
    overlay->Node().SetActive(false);
    scene.world.CreateNode("EventSystem").AddComponent<UiEventSystem>();
    Frame(true, false, kCentre);
    // The control goes away between press and release, and a new button of the same size takes its
    // place under the pointer.
    scene.world.Destroy(*buttonNode);
    int successorClicks = 0;
    scene.Element("Successor", panel, {200, 100}).AddComponent<Button>().onClick = [&] { ++successorClicks; };
    // One step with the pointer still held, so the event system runs once with the pressed control
    // gone before the release arrives.
    Frame(false, false, kCentre);
    Frame(false, true, kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(successorClicks, 0);
}

}  // namespace
}  // namespace tumbler
