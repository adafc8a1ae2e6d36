#pragma once
// A sine that dies away exponentially, made by rotating a phasor: one complex multiply per sample,
// which makes struck-metal and bell tones of many partials cheap.

#include "sound/SynthMath.h"

namespace tumbler::synth {

class Partial {
public:
    Partial(float hz, float decaySeconds, float sampleRate, float startTurns = 0.0f) {
        const float r = DecayFactor(decaySeconds, sampleRate);
        c_ = r * CosTurns(hz / sampleRate);
        s_ = r * SinTurns(hz / sampleRate);
        re_ = CosTurns(startTurns);
        im_ = SinTurns(startTurns);
    }

    float Next() {
        const float out = im_;
        const float re = re_ * c_ - im_ * s_;
        im_ = re_ * s_ + im_ * c_;
        re_ = re;
        return out;
    }

private:
    float c_, s_;
    float re_, im_;
};

}  // namespace tumbler::synth
