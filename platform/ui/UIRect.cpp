/*
 * Computes where a UI element lies by resolving frames from the top down. A frame request climbs
 * the parents recursively until it meets a canvas or runs out of nodes, then each UIRect on the
 * way back places itself in the frame above it. Nothing is cached, so each call repeats the climb
 * and reflects the current fields.
 */
#include "platform/ui/UIRect.h"

#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"

namespace tumbler {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

UiFrame ScreenFrame(const SceneNode& node) {
    const Screen& screen = node.GetWorld().Service<Screen>();
    UiFrame frame;
    frame.size = {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
    return frame;
}

// The frame a node gives its children: walked up to the nearest canvas, which is the root.
UiFrame FrameOf(const SceneNode& node) {
    // The canvas is tested first, so a UIRect on the same node has no effect on the frame.
    if (const Canvas* canvas = node.GetComponent<Canvas>())
        return canvas->RootFrame();
    UiFrame parent = node.Parent() != nullptr ? FrameOf(*node.Parent()) : ScreenFrame(node);
    if (const UIRect* rect = node.GetComponent<UIRect>())
        return rect->Place(parent);
    return parent;
}

}  // namespace

void UIRect::Stretch() {
    anchorMin = Vec2::Zero();
    anchorMax = Vec2::One();
    sizeDelta = Vec2::Zero();
    anchoredPosition = Vec2::Zero();
}

// With the default fields in a 200x100 parent at (0,0), both anchors land on (100,50), the size is
// 100x100 and min is (50,0). A local scale of 2 gives origin (-100,-50), so the pivot still maps
// to -100 + 2*100 = 100 and stays put.
UiFrame UIRect::Place(const UiFrame& parent) const {
    Vec2 lo = parent.min + Mul(parent.size, anchorMin);
    Vec2 hi = parent.min + Mul(parent.size, anchorMax);
    Vec2 size = (hi - lo) + sizeDelta;
    Vec2 pivotAt = lo + Mul(hi - lo, pivot) + anchoredPosition;
    Vec3 s3 = Node().LocalScale();
    Vec2 s{s3.x, s3.y};

    UiFrame frame;
    frame.min = pivotAt - Mul(size, pivot);
    frame.size = size;
    // Local units stay the parent's; the scale about the pivot goes into the map to canvas units.
    frame.origin = parent.ToCanvas(pivotAt - Mul(s, pivotAt));
    frame.scale = Mul(parent.scale, s);
    return frame;
}

UiFrame UIRect::Frame() const {
    return FrameOf(Node());
}

PixelRect UIRect::ScreenRect() const {
    UiFrame frame = Frame();
    if (const Canvas* canvas = GetCanvas())
        return canvas->ToPixels(frame);
    const Screen& screen = GetWorld().Service<Screen>();
    return ToPixelRect(frame, 1.0f, static_cast<float>(screen.Height()));
}

Canvas* UIRect::GetCanvas() const {
    for (const SceneNode* n = &Node(); n != nullptr; n = n->Parent()) {
        if (Canvas* canvas = n->GetComponent<Canvas>())
            return canvas;
    }
    return nullptr;
}

}  // namespace tumbler
