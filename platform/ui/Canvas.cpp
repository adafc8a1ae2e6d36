#include "platform/ui/Canvas.h"

#include <cmath>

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
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f))
        return 1.0f;
    if (!(screenWidth > 0.0f) || !(screenHeight > 0.0f))
        return 1.0f;
    float logWidth = std::log2(screenWidth / referenceResolution.x);
    float logHeight = std::log2(screenHeight / referenceResolution.y);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(matchWidthOrHeight)));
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
    // scale still follows the whole screen, so the safe area changes no sizes.
    const SafeArea& safe = GetWorld().Service<Screen>().Insets();
    float scale = ScaleFactor();
    UiFrame frame;
    frame.min = Vec2{safe.left, safe.bottom} / scale;
    frame.size = Size() - Vec2{safe.left + safe.right, safe.top + safe.bottom} / scale;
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
