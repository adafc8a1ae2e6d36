/*
 * Steps a scale down when a window of frames averages over budget, and back up after a calm spell.
 * Frame drives both; the scale that last failed is remembered with a growing wait, which holds
 * back only a return to that scale or finer.
 */
#include "render/RenderScale.h"

#include <algorithm>

namespace tumbler {

RenderScale::RenderScale(const Settings& settings)
    : settings_(settings), scale_(settings.maxScale), backoff_(settings.settleSeconds) {}

void RenderScale::SetMinScale(float scale) {
    settings_.minScale = std::clamp(scale, 0.05f, settings_.maxScale);
    scale_ = std::max(scale_, settings_.minScale);
}

void RenderScale::SetScale(float scale) {
    scale_ = std::clamp(scale, settings_.minScale, settings_.maxScale);
    Restart();
}

void RenderScale::Restart() {
    sum_ = 0.0f;
    count_ = 0;
    calm_ = 0.0f;
}

float RenderScale::Frame(float seconds) {
    // Written as a negation so that NaN is refused along with zero and negative intervals.
    if (!(seconds > 0.0f) || seconds > settings_.hitchSeconds)
        return scale_;
    sum_ += seconds;
    ++count_;
    wait_ = std::max(0.0f, wait_ - seconds);
    if (count_ >= settings_.window) {
        float mean = sum_ / static_cast<float>(count_);
        sum_ = 0.0f;
        count_ = 0;
        if (mean > settings_.budget) {
            calm_ = 0.0f;
            if (scale_ > settings_.minScale) {
                // Too slow at this scale: it waits longer before it is tried again, each time.
                backoff_ =
                    failedAbove_ == scale_ ? std::min(backoff_ * 2.0f, 64.0f) : settings_.settleSeconds;
                failedAbove_ = scale_;
                wait_ = backoff_;
                // With the default settings, a failure at 1.0 drops to 0.8 and waits 2 s; failing
                // at 1.0 again waits 4 s, up to 64 s.
                scale_ = std::max(settings_.minScale, scale_ * settings_.step);
            }
            return scale_;
        }
    }
    calm_ += seconds;
    if (calm_ >= settings_.settleSeconds && scale_ < settings_.maxScale) {
        float finer = std::min(settings_.maxScale, scale_ / settings_.step);
        // The 0.999 absorbs rounding from the division, so a step back to the failed scale is
        // still recognised as one.
        if (finer < failedAbove_ * 0.999f || failedAbove_ == 0.0f || wait_ <= 0.0f) {
            scale_ = finer;
            calm_ = 0.0f;
            sum_ = 0.0f;
            count_ = 0;
        }
    }
    return scale_;
}

}  // namespace tumbler
