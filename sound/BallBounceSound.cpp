// The bounce, heard at every hop at pitch 1.95 to 2.05: a soft low thud voiced an octave down, with a
// brush of noise for the grass and a short woody knock, which a phone speaker plays where it cannot
// play the thud: heard, the knock lies at 1 to 3 kHz. Nothing in it is bright, so a thousand of them
// do not tire.

#include "sound/ClipTools.h"
#include "sound/Effects.h"
#include "sound/Noise.h"
#include "sound/Oscillator.h"
#include "sound/Partial.h"
#include "sound/Svf.h"

namespace tumbler::synth {

std::vector<float> RenderBallBounce(float sampleRate) {
    std::vector<float> out(SampleCount(0.24f, sampleRate));
    Oscillator tone;
    Noise noise(23);
    Svf brush;
    brush.Set(900.0f, 0.8f, sampleRate);
    // Two body modes of the knock, slightly apart so it reads as wood rather than a tone.
    Partial knockLow(640.0f, 0.02f, sampleRate), knockHigh(1010.0f, 0.012f, sampleRate);

    float sweep = 55.0f;
    const float sweepDecay = DecayFactor(0.022f, sampleRate);
    float amp = 1.0f;
    const float ampDecay = DecayFactor(0.065f, sampleRate);
    float grass = 0.9f;
    const float grassDecay = DecayFactor(0.014f, sampleRate);
    const float attack = 0.003f * sampleRate;

    const float perSample = 1.0f / sampleRate;
    for (std::size_t i = 0; i < out.size(); ++i) {
        tone.SetStep((60.0f + sweep) * perSample);
        const float phase = tone.Phase();
        tone.Sine();
        // The second harmonic is what a phone speaker actually reproduces of a low thud.
        const float body = SinTurns(phase) + 0.35f * SinTurns(2.0f * phase);
        const float ramp = static_cast<float>(i) < attack ? static_cast<float>(i) / attack : 1.0f;
        const float knock = 1.3f * knockLow.Next() + 0.85f * knockHigh.Next();
        const float x = body * amp * ramp + (brush.Band(noise.Next()) * grass + knock) * ramp;
        out[i] = SoftClip(1.3f * x);
        sweep *= sweepDecay;
        amp *= ampDecay;
        grass *= grassDecay;
    }
    FadeOut(out, SampleCount(0.03f, sampleRate));
    // The level that lifts it over the music as the game plays it (see ClipMeter.h).
    NormalizePeak(out, -7.0f);
    return out;
}

}  // namespace tumbler::synth
