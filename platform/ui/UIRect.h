#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle (or the canvas's):
//   the anchors mark fractions of the parent (0,0 bottom-left, 1,1 top-right; y up, as in layout),
//   the size is the anchors' span plus sizeDelta, the pivot is the point of the rectangle that sits at
//   the anchors' reference point plus anchoredPosition.
// The node's local scale (x, y) scales the element and everything below it about the pivot; the node's
// position and rotation play no part. Parent nodes without a UIRect pass their parent's rectangle on.

#include "platform/Component.h"
#include "platform/Vector.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UiFrame.h"

namespace tumbler {

class Canvas;

class UIRect final : public Component {
public:
    TUMBLER_CLONABLE(UIRect)

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 anchoredPosition{};

    // Fills the parent, inset by nothing: the usual set-up of a window or a background.
    void Stretch();

    // This element placed in its parent's frame.
    UiFrame Place(const UiFrame& parent) const;
    // The element's frame and its rectangle on the screen, laid out from the nearest canvas above. With
    // no canvas above, the element is laid out against the whole screen at one unit per pixel.
    UiFrame Frame() const;
    PixelRect ScreenRect() const;
    // The rectangle's size in layout units (before scaling).
    Vec2 Size() const { return Frame().size; }
    // The nearest canvas on this node or above it, or none.
    Canvas* GetCanvas() const;
};

}  // namespace tumbler
