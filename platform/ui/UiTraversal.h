#pragma once
// Walks the elements of a canvas with their frames: the canvas node first, then every active node
// below it that has a UIRect. Draw order is parents before children, siblings in child order; topmost
// first is the exact reverse, as hit-testing needs. A canvas further down is skipped (it is walked on
// its own). Allocates nothing; fn(SceneNode&, const UiFrame&) must not change the hierarchy.

#include <cstddef>

#include "platform/SceneNode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

namespace tumbler {

namespace ui_detail {

inline bool StartsOwnCanvas(const SceneNode& node) {
    return node.GetComponent<Canvas>() != nullptr;
}

template <class Fn>
void DrawOrderBelow(const SceneNode& node, const UiFrame& frame, Fn& fn) {
    for (SceneNode* child : node.Children()) {
        if (!child->ActiveSelf() || StartsOwnCanvas(*child))
            continue;
        if (const UIRect* rect = child->GetComponent<UIRect>()) {
            UiFrame placed = rect->Place(frame);
            fn(*child, placed);
            DrawOrderBelow(*child, placed, fn);
        } else {
            DrawOrderBelow(*child, frame, fn);
        }
    }
}

template <class Fn>
void TopmostFirstBelow(const SceneNode& node, const UiFrame& frame, Fn& fn) {
    const auto& children = node.Children();
    for (std::size_t i = children.size(); i-- > 0;) {
        SceneNode* child = children[i];
        if (!child->ActiveSelf() || StartsOwnCanvas(*child))
            continue;
        if (const UIRect* rect = child->GetComponent<UIRect>()) {
            UiFrame placed = rect->Place(frame);
            TopmostFirstBelow(*child, placed, fn);
            fn(*child, placed);
        } else {
            TopmostFirstBelow(*child, frame, fn);
        }
    }
}

}  // namespace ui_detail

// Nothing is walked while the canvas is not live.
template <class Fn>
void ForEachElementInDrawOrder(const Canvas& canvas, Fn&& fn) {
    if (!canvas.IsActiveAndEnabled())
        return;
    UiFrame root = canvas.RootFrame();
    fn(canvas.Node(), root);
    ui_detail::DrawOrderBelow(canvas.Node(), root, fn);
}

template <class Fn>
void ForEachElementTopmostFirst(const Canvas& canvas, Fn&& fn) {
    if (!canvas.IsActiveAndEnabled())
        return;
    UiFrame root = canvas.RootFrame();
    ui_detail::TopmostFirstBelow(canvas.Node(), root, fn);
    fn(canvas.Node(), root);
}

}  // namespace tumbler
