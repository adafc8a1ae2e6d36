#include "platform/ui/Image.h"

namespace tumbler {

PixelRect FilledRect(const PixelRect& rect, FillMethod method, float amount) {
    float t = Clamp01(amount);
    switch (method) {
        case FillMethod::Horizontal:
            return {rect.x, rect.y, rect.width * t, rect.height};
        case FillMethod::Vertical:
            // Pixel rows count from the top, and the fill grows from the bottom.
            return {rect.x, rect.y + rect.height * (1.0f - t), rect.width, rect.height * t};
        case FillMethod::Radial:
            break;
    }
    return rect;
}

}  // namespace tumbler
