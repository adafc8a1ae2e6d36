#pragma once
// The shape of every slice of one tower: bits per ring, steps per bit, circular or straight walls,
// and the profiles that bend the inner and outer wall across a bit. Authored content; read directly.

#include <cstdint>

#include "platform/Curve.h"

namespace tumbler {

struct SliceThemeDescription {
    // Evaluated from 0 at a bit's start edge to 1 at its end edge; the wall moves out by value x scale.
    Curve OuterLine;
    float OuterMultiplication = 0.0f;
    Curve InnerLine;
    float InnerMultiplication = 0.0f;
    // false: walls follow circles; true: the chord between the bit's end corners.
    bool StraightSegment = false;
    // Authored themes hold at least 1 in both counts; 1 is the smallest shape that makes sense.
    std::int32_t SegmentsCount = 1;
    std::int32_t SubSegmentsCount = 1;
};

}  // namespace tumbler
