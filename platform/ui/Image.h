#pragma once
// A UI picture: a sprite tinted by a colour, or a plain colour when there is no sprite, drawn over its
// element's rectangle. The fill amount shows a part of it: horizontal fills grow from the left,
// vertical ones from the bottom, radial ones clockwise from the top. Decorative unless raycastTarget
// is set (a panel that should swallow presses sets it).

#include <cstdint>
#include <memory>

#include "platform/Color.h"
#include "platform/Sprite.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UiHitTarget.h"

namespace tumbler {

enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial };

class Image : public UiHitTarget {
public:
    TUMBLER_CLONABLE(Image)

    std::shared_ptr<Sprite> sprite;
    ColorF color = ColorF::White();
    FillMethod fillMethod = FillMethod::Horizontal;
    // Nine-sliced when above 0: the sprite's corners of this many of its pixels keep their shape,
    // scaled as the rectangle's height is to the sprite's, while its edges and middle stretch; a pill
    // or a rounded plate of any width keeps round ends. Only for a whole (unfilled) picture.
    int sliceBorder = 0;

    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (NaN gives 0), so a meter fed any value draws sensibly.
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

private:
    float fillAmount_ = 1.0f;
};

// The part of rect that a horizontal or vertical fill of amount (0..1) covers; the whole rect for a
// radial fill, which the renderer cuts itself.
PixelRect FilledRect(const PixelRect& rect, FillMethod method, float amount);

}  // namespace tumbler
