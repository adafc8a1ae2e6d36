/*
 * Checks canvas scale, element rectangles and the element walk against values worked out by hand.
 * The tests build a UiTestScene, set anchors, pivots and sizes in canvas units, then ask
 * ScreenRect for pixels. Layout input counts y upwards from the bottom, while pixel rectangles
 * count y downwards from the top. No test here steps the world, so results must follow a changed
 * screen, match or node scale as soon as they are asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/ui/UiTraversal.h"

namespace tumbler {
namespace {

using test::NearRect;
using test::UiTestScene;

// The expected scale blends two ratios against a 1080 x 1920 reference, one for width and one for
// height. In log space, match 0.5 gives their geometric mean: 0.75 and 0.5625 make about 0.6495,
// where a plain average would make 0.65625.
struct ScaleCase {
    int width, height;
    float match;
    float expected;
};

TEST(UiLayout, CanvasScaleFollowsWidthHeightOrTheirLogBlend) {
    const ScaleCase cases[] = {
        {1080, 1920, 0.5f, 1.0f},
        {540, 960, 0.0f, 0.5f},  // 9:16 at half size: the same whichever side matches
        {540, 960, 1.0f, 0.5f},
        {810, 1080, 0.0f, 0.75f},    // 3:4 by width
        {810, 1080, 1.0f, 0.5625f},  // 3:4 by height
        {810, 1080, 0.5f, std::sqrt(0.75f * 0.5625f)},
        {2160, 960, 0.5f, 1.0f},     // double the width, half the height
        {810, 1080, 3.0f, 0.5625f},  // match is clamped to 0..1
        {810, 1080, -1.0f, 0.75f},
    };
    // Forwards, then backwards: a scale kept from the case before never answers for the next one.
    UiTestScene scene;
    const std::size_t n = std::size(cases);
    for (std::size_t k = 0; k < 2 * n; ++k) {
        // With nine cases, k = 9 maps to index 8 and k = 17 to index 0, so the last case is asked
        // twice running and the others then come in reverse.
        const ScaleCase& c = cases[k < n ? k : 2 * n - 1 - k];
        scene.SetScreen(c.width, c.height);
        scene.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scene.canvas->ScaleFactor(), c.expected, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

TEST(UiLayout, CanvasSizeIsTheScreenInCanvasUnitsAndBadReferenceGivesScaleOne) {
    UiTestScene scene(810, 1080);
    // At match 0 the scale is 810 / 1080 = 0.75, so the size is 810 / 0.75 = 1080 by 1080 / 0.75 =
    // 1440 units.
    scene.canvas->matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(scene.canvas->Size().x, 1080.0f);
    EXPECT_FLOAT_EQ(scene.canvas->Size().y, 1440.0f);

    // A zero width cannot serve as a divisor, so the scale falls back to 1 and canvas units equal
    // pixels.
    scene.canvas->referenceResolution = {0.0f, 1920.0f};
    EXPECT_FLOAT_EQ(scene.canvas->ScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(scene.canvas->Size().x, 810.0f);
}

struct RectCase {
    const char* name;
    // sizeDelta adds to the span between the anchors: -100 on a full 1080 stretch leaves 980, and
    // with equal anchors it is the size itself. position moves the pivot from the anchor, up being
    // positive. For the right edge case on 9:16, pivot 0.25 of 200 leaves 150 above the middle, so
    // y is 960 - 150 = 810.
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    PixelRect on916;  // 1080 x 1920
    PixelRect on34;   // 810 x 1080, matched by width: 0.75 px per unit, canvas 1080 x 1440 units
};

TEST(UiLayout, RectanglesFromAnchorsPivotAndPositionOnBothAspects) {
    const RectCase cases[] = {
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {440, 910, 200, 100},
         {330, 502.5f, 150, 75}},
        {"top centre, 50 below the top",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 1},
         {400, 200},
         {0, -50},
         {340, 50, 400, 200},
         {255, 37.5f, 300, 150}},
        {"bottom left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 100},
         {20, 30},
         {20, 1790, 100, 100},
         {15, 982.5f, 75, 75}},
        {"stretched with a 50 inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-100, -100},
         {0, 0},
         {50, 50, 980, 1820},
         {37.5f, 37.5f, 735, 1005}},
        {"stretched across the top, pivot at its top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 300},
         {0, 0},
         {0, 0, 1080, 300},
         {0, 0, 810, 225}},
        {"right edge, pivot off centre",
         {1, 0.5f},
         {1, 0.5f},
         {1, 0.25f},
         {100, 200},
         {-10, 0},
         {970, 810, 100, 200},
         {727.5f, 427.5f, 75, 150}},
    };
    UiTestScene scene;
    scene.canvas->matchWidthOrHeight = 0.0f;
    for (const RectCase& c : cases) {
        SceneNode& node = scene.world.CreateNode(c.name, scene.root);
        UIRect& rect = node.AddComponent<UIRect>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.sizeDelta = c.sizeDelta;
        rect.anchoredPosition = c.position;

        scene.SetScreen(1080, 1920);
        EXPECT_TRUE(NearRect(rect.ScreenRect(), c.on916)) << c.name << " on 9:16";
        // The same element is asked again, so a rectangle kept from the 9:16 screen would fail
        // here.
        scene.SetScreen(810, 1080);
        EXPECT_TRUE(NearRect(rect.ScreenRect(), c.on34)) << c.name << " on 3:4";
    }
}

TEST(UiLayout, ChildrenLayOutInTheirParentAndNodeScaleActsAboutThePivot) {
    UiTestScene scene;
    SceneNode& parent = scene.Element("Parent", nullptr, {100, 100});
    // Anchor and pivot both sit at the parent's top right. The parent spans x 490 to 590, so this
    // starts at 590 - 50 = 540. Once doubled, the parent ends at 640 and the child is 100 wide,
    // which gives 540 again.
    SceneNode& corner = scene.Element("Corner", &parent, {50, 50}, {}, {1, 1}, {1, 1});
    EXPECT_TRUE(NearRect(corner.GetComponent<UIRect>()->ScreenRect(), {540, 910, 50, 50}));

    // Doubled about its centre, the parent covers 200 x 200 and takes its children along.
    parent.SetLocalScale({2, 2, 1});
    EXPECT_TRUE(NearRect(parent.GetComponent<UIRect>()->ScreenRect(), {440, 860, 200, 200}));
    EXPECT_TRUE(NearRect(corner.GetComponent<UIRect>()->ScreenRect(), {540, 860, 100, 100}));
    EXPECT_FLOAT_EQ(corner.GetComponent<UIRect>()->Size().x, 50.0f);  // layout size is before scaling
}

TEST(UiLayout, PlainNodesPassTheRectOnAndTheCanvasNodeCoversTheScreen) {
    UiTestScene scene(540, 960);
    SceneNode& panel = scene.Element("Panel", nullptr, {400, 400});
    SceneNode& group = scene.world.CreateNode("Group", &panel);  // no UIRect
    // Fill stretches over Panel, through Group: 400 units at scale 0.5 are 200 pixels, starting at
    // 270 - 100 = 170 and 480 - 100 = 380.
    SceneNode& fill = scene.world.CreateNode("Fill", &group);
    fill.AddComponent<UIRect>().Stretch();
    EXPECT_TRUE(NearRect(fill.GetComponent<UIRect>()->ScreenRect(), {170, 380, 200, 200}));
    EXPECT_EQ(fill.GetComponent<UIRect>()->GetCanvas(), scene.canvas);

    UIRect& own = scene.root->AddComponent<UIRect>();
    own.sizeDelta = {10, 10};  // ignored: a canvas's rectangle is the screen
    EXPECT_TRUE(NearRect(own.ScreenRect(), {0, 0, 540, 960}));
}

TEST(UiLayout, WithoutCanvasAnElementLaysOutInScreenPixels) {
    UiTestScene scene(800, 600);
    SceneNode& loose = scene.world.CreateNode("Loose");
    UIRect& rect = loose.AddComponent<UIRect>();
    // Pinned to the top left of the screen, so y = -20 means 20 pixels down.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.sizeDelta = {100, 50};
    rect.anchoredPosition = {10, -20};
    EXPECT_EQ(rect.GetCanvas(), nullptr);
    EXPECT_TRUE(NearRect(rect.ScreenRect(), {10, 20, 100, 50}));
}

TEST(UiLayout, WalksActiveElementsInDrawOrderAndTheReverseForHits) {
    UiTestScene scene;
    SceneNode& a = scene.Element("A", nullptr, {10, 10});
    scene.Element("A1", &a, {10, 10});
    SceneNode& hidden = scene.Element("Hidden", &a, {10, 10});
    scene.Element("UnderHidden", &hidden, {10, 10});
    // This also takes out UnderHidden, whose own active flag is untouched.
    hidden.SetActive(false);
    SceneNode& group = scene.world.CreateNode("Group", scene.root);  // no UIRect: not an element
    scene.Element("B", &group, {10, 10});
    SceneNode& nested = scene.Element("Nested", nullptr, {10, 10});
    nested.AddComponent<Canvas>();  // walked on its own
    scene.Element("InNested", &nested, {10, 10});

    std::vector<std::string> drawn, topmost;
    ForEachElementInDrawOrder(*scene.canvas,
                              [&](SceneNode& n, const UiFrame&) { drawn.push_back(n.Name()); });
    ForEachElementTopmostFirst(*scene.canvas,
                               [&](SceneNode& n, const UiFrame&) { topmost.push_back(n.Name()); });
    // The canvas node is listed although it has no UIRect, and parents come before their children.
    // B is reached through Group, which is itself left out.
    EXPECT_EQ(drawn, (std::vector<std::string>{"Canvas", "A", "A1", "B"}));
    EXPECT_EQ(topmost, (std::vector<std::string>{"B", "A1", "A", "Canvas"}));

    scene.canvas->SetEnabled(false);
    // The callback appends, so names from the first walk would otherwise remain and fail the empty
    // check.
    drawn.clear();
    ForEachElementInDrawOrder(*scene.canvas,
                              [&](SceneNode& n, const UiFrame&) { drawn.push_back(n.Name()); });
    EXPECT_TRUE(drawn.empty());
}

}  // namespace
}  // namespace tumbler
