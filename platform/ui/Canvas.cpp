#include "platform/ui/Canvas.h"

#include <cmath>
#include <cstring>

#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ui/CanvasRegistry.h"

namespace tumbler {

namespace {

Vec2 ScreenSize(const Component& c) {
    const Screen& screen = c.GetWorld().Service<Screen>();
    return {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

}  // namespace

float Canvas::ScaleFactorFor(float screenWidth, float screenHeight) const {
    // Compared bit for bit: the same bits give the same scale, whatever they are (a NaN included).
    const float inputs[5] = {screenWidth, screenHeight, referenceResolution.x, referenceResolution.y,
                             matchWidthOrHeight};
    if (scaleMemo_.set && std::memcmp(inputs, scaleMemo_.inputs, sizeof inputs) == 0)
        return scaleMemo_.scale;
    float scale = 1.0f;
    if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screenWidth > 0.0f &&
        screenHeight > 0.0f) {
        float logWidth = std::log2(screenWidth / referenceResolution.x);
        float logHeight = std::log2(screenHeight / referenceResolution.y);
        scale = std::exp2(Lerp(logWidth, logHeight, Clamp01(matchWidthOrHeight)));
    }
    std::memcpy(scaleMemo_.inputs, inputs, sizeof inputs);
    scaleMemo_.scale = scale;
    scaleMemo_.set = true;
    return scale;
}

float Canvas::ScaleFactor() const {
    Vec2 screen = ScreenSize(*this);
    return ScaleFactorFor(screen.x, screen.y);
}

Vec2 Canvas::Size() const {
    return ScreenSize(*this) / ScaleFactor();
}

UiFrame Canvas::RootFrame() const {
    // The elements lay out inside the screen's safe area, clear of notches and rounded corners; the
    // scale still follows the whole screen, so the safe area changes no sizes. The screen looked up
    // once: Size() with the scale at hand.
    const Screen& screen = GetWorld().Service<Screen>();
    const SafeArea& safe = screen.Insets();
    const Vec2 pixels{static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
    float scale = ScaleFactorFor(pixels.x, pixels.y);
    UiFrame frame;
    frame.min = Vec2{safe.left, safe.bottom} / scale;
    frame.size = pixels / scale - Vec2{safe.left + safe.right, safe.top + safe.bottom} / scale;
    return frame;
}

PixelRect Canvas::ToPixels(const UiFrame& frame) const {
    return ToPixelRect(frame, ScaleFactor(), ScreenSize(*this).y);
}

Vec2 Canvas::PixelScale(const UiFrame& frame) const {
    return frame.scale * ScaleFactor();
}

void Canvas::OnEnable() {
    GetWorld().Service<CanvasRegistry>().Add(*this);
}
void Canvas::OnDisable() {
    GetWorld().Service<CanvasRegistry>().Remove(*this);
}
// The world's teardown destroys without disabling first.
void Canvas::OnDestroy() {
    GetWorld().Service<CanvasRegistry>().Remove(*this);
}

}  // namespace tumbler
