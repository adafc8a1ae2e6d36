#include "platform/FrameClock.h"

#include <cmath>

namespace tumbler {

void FrameClock::BeginFrame(float realDelta) {
    if (!(realDelta > 0.0f))
        realDelta = 0.0f;  // a NaN or a backwards clock counts as no time
    realtime_ += realDelta;
    unscaledDelta_ = realDelta > kMaxFrameDelta ? kMaxFrameDelta : realDelta;
    delta_ = unscaledDelta_ * timeScale_;
    time_ += delta_;
    accumulator_ += delta_;
    ++frameCount_;
}

bool FrameClock::NextFixedStep() {
    // The tolerance absorbs float rounding so that a 50 fps frame runs exactly one 0.02 s step.
    if (accumulator_ + 1e-7 < fixedDelta_) {
        inFixedStep_ = false;
        return false;
    }
    accumulator_ -= fixedDelta_;
    if (accumulator_ < 0.0)
        accumulator_ = 0.0;
    inFixedStep_ = true;
    return true;
}

}  // namespace tumbler
