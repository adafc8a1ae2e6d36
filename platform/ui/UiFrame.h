#pragma once
// The placement of one UI element during layout: its rectangle in its own layout units and the map
// from those units to canvas units (canvas = origin + scale * local, per axis). Layout units follow
// the usual UI convention: y up, (0, 0) at the bottom-left of the canvas.

#include <cmath>

#include "platform/Vector.h"
#include "platform/ui/PixelRect.h"

namespace tumbler {

struct UiFrame {
    Vec2 min{};   // bottom-left corner, local units
    Vec2 size{};  // local units
    Vec2 origin{};
    Vec2 scale = Vec2::One();

    Vec2 ToCanvas(Vec2 local) const { return {origin.x + scale.x * local.x, origin.y + scale.y * local.y}; }
    Vec2 CanvasMin() const { return ToCanvas(min); }
    Vec2 CanvasSize() const { return {size.x * scale.x, size.y * scale.y}; }
};

// The frame's rectangle on a screen screenHeight pixels high, at pixelsPerUnit pixels per canvas unit.
// Pixels count from the top, canvas units from the bottom; a mirrored element (negative scale) still
// covers an ordinary rectangle.
inline PixelRect ToPixelRect(const UiFrame& frame, float pixelsPerUnit, float screenHeight) {
    Vec2 lo = frame.CanvasMin(), size = frame.CanvasSize();
    float x0 = lo.x * pixelsPerUnit, x1 = (lo.x + size.x) * pixelsPerUnit;
    float y0 = screenHeight - (lo.y + size.y) * pixelsPerUnit;
    float y1 = screenHeight - lo.y * pixelsPerUnit;
    return {std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

}  // namespace tumbler
