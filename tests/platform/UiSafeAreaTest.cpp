#include <gtest/gtest.h>

#include "UiTestScene.h"

namespace tumbler {
namespace {

using test::NearRect;
using test::UiTestScene;

// A phone with a notch at the top and a home bar at the bottom, in pixels.
constexpr SafeArea kNotched{30.0f, 120.0f, 40.0f, 60.0f};

TEST(UiSafeArea, ElementsAtTheEdgesStayInsideTheInsetsAtTheirOwnSize) {
    UiTestScene scene(1080, 1920);
    SceneNode& top = scene.Element("Top", nullptr, {200, 100}, {}, {0.0f, 1.0f}, {0.0f, 1.0f});
    SceneNode& bottom = scene.Element("Bottom", nullptr, {200, 100}, {}, {1.0f, 0.0f}, {1.0f, 0.0f});
    PixelRect topBefore = top.GetComponent<UIRect>()->ScreenRect();
    EXPECT_TRUE(NearRect(topBefore, {0, 0, 200, 100}));

    scene.world.Service<Screen>().SetInsets(kNotched);
    EXPECT_TRUE(NearRect(top.GetComponent<UIRect>()->ScreenRect(), {30, 120, 200, 100}));
    EXPECT_TRUE(
        NearRect(bottom.GetComponent<UIRect>()->ScreenRect(), {1080 - 40 - 200, 1920 - 60 - 100, 200, 100}));
}

TEST(UiSafeArea, InsetsScaleWithTheCanvasAndAFullElementFillsTheSafeArea) {
    UiTestScene scene(540, 960);  // half the reference: half a pixel per canvas unit
    scene.world.Service<Screen>().SetInsets(kNotched);
    SceneNode& fill = scene.Element("Fill", nullptr, {0, 0});
    UIRect& rect = *fill.GetComponent<UIRect>();
    rect.Stretch();
    EXPECT_TRUE(NearRect(rect.ScreenRect(), {30, 120, 540 - 30 - 40, 960 - 120 - 60}));
    EXPECT_FLOAT_EQ(scene.canvas->ScaleFactor(), 0.5f);
}

}  // namespace
}  // namespace tumbler
