#pragma once
// Shared set-up of the desktop tests: the GL context and the drivers of support/GlContext.h, and
// picture helpers (the small scene is support/TestScene.h).

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "support/GlContext.h"
#include "support/TestScene.h"

namespace tumbler::test {

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

inline Rgb To8(ColorF c) {
    return {static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
            static_cast<int>(std::lround(c.b * 255.0f))};
}

inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Pixels of a row range whose colour is within tolerance of c.
inline int CountNear(const std::vector<std::uint8_t>& rgba, int width, int y0, int y1, Rgb c, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < width; ++x)
            n += Near(PixelAt(rgba, width, x, y), c, tolerance) ? 1 : 0;
    }
    return n;
}

}  // namespace tumbler::test
