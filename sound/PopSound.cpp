// The clear sound. The game replays it at pitch 1.6 to 3 as the streak grows, so it is voiced low:
// heard, its tone spans roughly 500 Hz to 1.9 kHz and never turns shrill. Played that fast it lasts
// a few tens of milliseconds, so the burst holds its level to the end and its sine is rounded towards
// a square: that, not its peak, is what makes so short a sound loud.

#include "sound/ClipTools.h"
#include "sound/Effects.h"
#include "sound/Noise.h"
#include "sound/Oscillator.h"
#include "sound/Svf.h"

namespace tumbler::synth {

std::vector<float> RenderPop(float sampleRate) {
    std::vector<float> out(SampleCount(0.08f, sampleRate));
    Oscillator tone;
    Noise noise(11);
    Svf clickFilter;
    clickFilter.Set(2400.0f, 0.9f, sampleRate);

    float sweep = 300.0f;  // Hz above the resting pitch, dying away
    const float sweepDecay = DecayFactor(0.011f, sampleRate);
    float amp = 1.0f;
    const float ampDecay = DecayFactor(0.09f, sampleRate);
    float click = 0.35f;
    const float clickDecay = DecayFactor(0.0012f, sampleRate);
    const float attack = 0.0015f * sampleRate;

    const float perSample = 1.0f / sampleRate;
    for (std::size_t i = 0; i < out.size(); ++i) {
        tone.SetStep((320.0f + sweep) * perSample);
        const float phase = tone.Phase();
        const float level = amp * (static_cast<float>(i) < attack ? static_cast<float>(i) / attack : 1.0f);
        // A touch of second harmonic rounds it into a woody "plop"; added after the saturation, which
        // would otherwise make a DC of the two.
        const float body =
            SoftClip(2.5f * SinTurns(phase) * level) + 0.18f * SinTurns(2.0f * phase + 0.1f) * level;
        tone.Sine();
        out[i] = body + clickFilter.Band(noise.Next()) * click;
        sweep *= sweepDecay;
        amp *= ampDecay;
        click *= clickDecay;
    }
    FadeIn(out, SampleCount(0.0005f, sampleRate));
    FadeOut(out, SampleCount(0.015f, sampleRate));
    // At half volume and pitch 3 it lasts under 30 ms: only a clip this close to full scale, every
    // moment of it, stands over the music (see ClipMeter.h).
    NormalizePeak(out, -1.5f);
    return out;
}

}  // namespace tumbler::synth
