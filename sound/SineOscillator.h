#pragma once
// A steady sine from a rotating phasor: one complex multiply per sample instead of a polynomial,
// for the sub-bass and vibrato voices that hold one frequency for a whole note.

#include "sound/SynthMath.h"

namespace tumbler::synth {

class SineOscillator {
public:
    SineOscillator(float hz, float sampleRate, float startTurns = 0.0f)
        : c_(CosTurns(hz / sampleRate)),
          s_(SinTurns(hz / sampleRate)),
          re_(CosTurns(startTurns)),
          im_(SinTurns(startTurns)) {}

    float Next() {
        const float out = im_;
        const float re = re_ * c_ - im_ * s_;
        im_ = re_ * s_ + im_ * c_;
        re_ = re;
        // Rounding lets the phasor's length wander; one Newton step pulls it back to 1 now and then.
        if (++count_ == 1024) {
            count_ = 0;
            const float fix = 1.5f - 0.5f * (re_ * re_ + im_ * im_);
            re_ *= fix;
            im_ *= fix;
        }
        return out;
    }

private:
    float c_, s_;
    float re_, im_;
    int count_ = 0;
};

}  // namespace tumbler::synth
