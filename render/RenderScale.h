#pragma once
// The render scale of the 3D scene, kept by the measured frame times: when frames come slower than
// the budget, the scene is drawn with fewer pixels (the fill is what a phone's GPU, or a software
// rasteriser, runs out of first); when they keep to it for a while, it tries one step finer again. A
// step that proved too slow is not tried again at once: each failure doubles the wait before the
// next try. The user interface and its text never scale: they are drawn at the frame's full size.
//
// Pure arithmetic over the intervals a host measures, so it is the same on every host and testable.

#include <cstddef>

namespace tumbler {

class RenderScale {
public:
    struct Settings {
        float budget = 1.0f / 50.0f;  // seconds a frame may take before the scene gets coarser
        float minScale = 0.5f;
        float maxScale = 1.0f;
        float step = 0.8f;           // each step multiplies the scale by this
        int window = 12;             // frames averaged before a step down: a slow page steps soon
        float settleSeconds = 2.0f;  // time within the budget before a step up
        float hitchSeconds = 0.25f;  // a longer interval (a tab switch, a stall) is not the fill's
    };

    RenderScale() : RenderScale(Settings{}) {}
    explicit RenderScale(const Settings& settings);

    // One frame's interval in seconds; returns the scale for the next frame.
    float Frame(float seconds);
    float Scale() const { return scale_; }
    // The lowest scale allowed, e.g. to keep at least one pixel per CSS pixel (raises the scale to it).
    void SetMinScale(float scale);
    // Where to start, within the floor and full size: from there it adapts as ever.
    void SetScale(float scale);
    // After a pause: the time away is no frame, and what was measured before is forgotten.
    void Restart();

private:
    Settings settings_;
    float scale_;
    float sum_ = 0.0f;
    int count_ = 0;
    float calm_ = 0.0f;         // seconds within the budget at this scale
    float failedAbove_ = 0.0f;  // a finer scale that proved too slow, 0 for none
    float wait_ = 0.0f;         // seconds before that scale may be tried again
    float backoff_;
};

}  // namespace tumbler
