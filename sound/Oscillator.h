#pragma once
// A phase-accumulating oscillator. Saw and pulse use polyBLEP corrections at their steps, which keeps
// the aliasing of bright bass and lead tones below hearing at the music's sample rates.

#include "sound/SynthMath.h"

namespace tumbler::synth {

class Oscillator {
public:
    Oscillator() = default;
    explicit Oscillator(float phase) : phase_(phase) {}

    // Cycles per sample; kept below a quarter so the corrections stay within one cycle.
    void SetFrequency(float hz, float sampleRate) { SetStep(hz / sampleRate); }
    void SetStep(float cyclesPerSample) {
        step_ = cyclesPerSample > 0.25f ? 0.25f : cyclesPerSample < 0.0f ? 0.0f : cyclesPerSample;
    }
    float Phase() const { return phase_; }

    float Sine() { return SinTurns(Advance()); }
    float Saw() {
        const float t = Advance();
        return 2.0f * t - 1.0f - Blep(t);
    }
    // width: the fraction of the cycle spent high.
    float Pulse(float width = 0.5f) {
        const float t = Advance();
        float shifted = t + (1.0f - width);
        if (shifted >= 1.0f)
            shifted -= 1.0f;
        return (t < width ? 1.0f : -1.0f) + Blep(t) - Blep(shifted);
    }
    // Naive: a triangle's harmonics fall fast enough that its corners need no correction here.
    float Triangle() {
        const float t = Advance();
        return t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
    }

private:
    float Advance() {
        const float t = phase_;
        phase_ += step_;
        if (phase_ >= 1.0f)
            phase_ -= 1.0f;
        return t;
    }
    float Blep(float t) const {
        if (t < step_) {
            const float u = t / step_;
            return u + u - u * u - 1.0f;
        }
        if (t > 1.0f - step_) {
            const float u = (t - 1.0f) / step_;
            return u * u + u + u + 1.0f;
        }
        return 0.0f;
    }

    float phase_ = 0.0f;
    float step_ = 0.0f;
};

}  // namespace tumbler::synth
