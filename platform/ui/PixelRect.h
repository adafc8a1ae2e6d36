#pragma once
// An axis-aligned rectangle on the screen, in pixels: origin at the top-left corner, y growing
// downwards, the same frame as pointer positions.

#include "platform/Vector.h"

namespace tumbler {

struct PixelRect {
    float x = 0.0f, y = 0.0f;  // top-left corner
    float width = 0.0f, height = 0.0f;

    constexpr bool operator==(const PixelRect&) const = default;

    constexpr float Right() const { return x + width; }
    constexpr float Bottom() const { return y + height; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so a point on the edge shared by two neighbours lands in exactly one of them.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

}  // namespace tumbler
