#pragma once
// Shared set-up of the desktop tests: drivers that need no display and no sound card, a GL context
// on a hidden offscreen window, and picture helpers (the small scene is support/TestScene.h).

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hosts/desktop/SdlGlContext.h"
#include "platform/Color.h"
#include "support/TestScene.h"

namespace tumbler::test {

// SDL's offscreen driver renders through Mesa without a display; OpenAL's null driver is a silent
// device; a bus address that leads nowhere keeps notifications in the log.
inline void UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tumbler-test-bus", 1);
}

inline std::unique_ptr<SdlGlContext> OpenTestContext(Log& log, std::string& error) {
    UseHeadlessDrivers();
    SdlGlContext::Settings s;
    s.width = 64;
    s.height = 64;
    s.vsync = false;
    s.samples = 0;
    return SdlGlContext::Open(s, error, log);
}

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
