#pragma once
// A world with one canvas (and its hit-tester) on a screen of a chosen size, and a quick way to add
// elements to it.

#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UIRect.h"

namespace tumbler::test {

struct UiTestScene {
    World world;
    SceneNode* root = nullptr;
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;

    explicit UiTestScene(int width = 1080, int height = 1920) {
        world.Logger().SetEchoToStderr(false);
        SetScreen(width, height);
        root = &world.CreateNode("Canvas");
        canvas = &root->AddComponent<Canvas>();
        raycaster = &root->AddComponent<GraphicRaycaster>();
    }

    void SetScreen(int width, int height) { world.Service<Screen>().Set(width, height); }

    // An element of the given size, anchored and pivoted at one point of its parent (the centre unless
    // told otherwise).
    SceneNode& Element(std::string_view name, SceneNode* parent, Vec2 size, Vec2 position = {},
                       Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
        SceneNode& node = world.CreateNode(name, parent != nullptr ? parent : root);
        UIRect& rect = node.AddComponent<UIRect>();
        rect.anchorMin = rect.anchorMax = anchor;
        rect.pivot = pivot;
        rect.sizeDelta = size;
        rect.anchoredPosition = position;
        return node;
    }
};

inline ::testing::AssertionResult NearRect(const PixelRect& a, const PixelRect& b, float eps = 1e-3f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.width - b.width) <= eps &&
        std::fabs(a.height - b.height) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << "} vs {" << b.x << ", "
           << b.y << ", " << b.width << ", " << b.height << "}";
}

}  // namespace tumbler::test
