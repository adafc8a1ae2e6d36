#pragma once
// The cheapest smoothing filter: 6 dB per octave, for gentle tone shaping and control signals.

#include "sound/SynthMath.h"

namespace tumbler::synth {

class OnePole {
public:
    OnePole() = default;
    OnePole(float hz, float sampleRate) { Set(hz, sampleRate); }
    void Set(float hz, float sampleRate) { a_ = OnePoleCoefficient(hz, sampleRate); }

    float Low(float x) {
        z_ += a_ * (x - z_);
        return z_;
    }
    float High(float x) { return x - Low(x); }

private:
    float a_ = 1.0f;
    float z_ = 0.0f;
};

}  // namespace tumbler::synth
