#pragma once
// A state-variable filter in trapezoidal form: stays stable while its cutoff sweeps every sample,
// which the wobble bass and the noise sweeps do.

#include "sound/SynthMath.h"

namespace tumbler::synth {

class Svf {
public:
    struct Out {
        float low, band, high;
    };

    // q: 0.5 is soft, 0.707 flat, higher rings.
    void Set(float hz, float q, float sampleRate) {
        float x = hz / sampleRate;
        if (x > 0.45f)
            x = 0.45f;
        if (x < 0.0001f)
            x = 0.0001f;
        SetGain(TanPi(x), q);
    }
    // g = tan(π·cutoff / sample rate), for callers that interpolate it between control points.
    void SetGain(float g, float q) {
        k_ = 1.0f / q;
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }

    Out Process(float v0) {
        const float v3 = v0 - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, v0 - k_ * v1 - v2};
    }
    float Low(float x) { return Process(x).low; }
    float Band(float x) { return Process(x).band; }
    float High(float x) { return Process(x).high; }

private:
    float k_ = 1.4f, a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

}  // namespace tumbler::synth
