#pragma once
// The root of a user interface drawn over the screen. Its layout is authored at a portrait reference
// resolution and scaled to the real screen: the scale follows the width, the height, or a blend of the
// two. Everything below the canvas node with a UIRect is one of its elements; a canvas further down
// starts a user interface of its own.

#include "platform/Component.h"
#include "platform/Vector.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UiFrame.h"

namespace tumbler {

class Canvas final : public Component {
public:
    TUMBLER_CLONABLE(Canvas)

    Vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 scales with the screen's width, 1 with its height; between, a blend in log space, so that
    // halving one side and doubling the other keeps the scale at 1.
    float matchWidthOrHeight = 0.5f;
    // Canvases draw in increasing sort order (ties in the order they came live); the last drawn is on top.
    int sortOrder = 0;

    // Pixels per canvas unit on the world's screen.
    float ScaleFactor() const;
    // The same for a screen of the given size; 1 when the reference resolution is not positive.
    float ScaleFactorFor(float screenWidth, float screenHeight) const;
    // The screen in canvas units.
    Vec2 Size() const;
    // The canvas inside the screen's safe-area insets, as the parent frame of its top elements.
    UiFrame RootFrame() const;
    PixelRect ToPixels(const UiFrame& frame) const;
    // Pixels per local unit of an element (its font sizes and borders scale by this).
    Vec2 PixelScale(const UiFrame& frame) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The last scale worked out and what it was worked out from: every hit test and every drawn
    // frame asks again, mostly for the same screen, and the answer costs two logarithms and a power.
    struct ScaleMemo {
        float inputs[5] = {};
        float scale = 0.0f;
        bool set = false;
    };
    mutable ScaleMemo scaleMemo_;
};

}  // namespace tumbler
