// Fever begins: a rushing whoosh over a low roar, a rising tone that ignites, and fire crackling
// all through it.

#include "sound/ClipTools.h"
#include "sound/Effects.h"
#include "sound/Noise.h"
#include "sound/OnePole.h"
#include "sound/Oscillator.h"
#include "sound/Svf.h"

namespace tumbler::synth {

std::vector<float> RenderFireballPass(float sampleRate) {
    std::vector<float> out(SampleCount(1.1f, sampleRate));
    Noise noise(61);
    Noise sparks(67);
    Svf rush;
    Svf crackle;
    crackle.Set(2800.0f, 1.8f, sampleRate);
    OnePole roarFilter(260.0f, sampleRate);
    OnePole sparkHigh(900.0f, sampleRate);
    Oscillator ignite;
    const float n = static_cast<float>(out.size());
    float tick = 0.0f;
    const float tickDecay = DecayFactor(0.0015f, sampleRate);
    const float perSample = 1.0f / sampleRate;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / n;
        const float w = u < 0.35f ? u / 0.35f * 0.5f : 0.5f + (u - 0.35f) / 0.65f * 0.5f;
        const float shape = SinTurns(0.5f * w);
        if ((i & 15u) == 0)
            rush.Set(300.0f + 2200.0f * shape * shape, 0.8f, sampleRate);
        ignite.SetStep((80.0f + 140.0f * w) * perSample);
        const float wn = noise.Next();
        // Sparks: sparse random kicks ringing a resonant band, densest where the fire is loudest.
        if (sparks.Unit() < 0.0035f * shape)
            tick = sparks.Next();
        const float spark = crackle.Band(sparkHigh.High(tick));
        tick *= tickDecay;
        const float roar = SoftClip(4.0f * roarFilter.Low(wn));
        const float x = rush.Band(wn) * 1.1f * shape + roar * 0.35f * shape +
                        ignite.Sine() * 0.3f * shape * shape + spark * 1.6f;
        out[i] = SoftClip(x);
    }
    FadeIn(out, SampleCount(0.005f, sampleRate));
    FadeOut(out, SampleCount(0.05f, sampleRate));
    // Its level in the mix as the game plays it (see ClipMeter.h).
    NormalizePeak(out, -12.0f);
    return out;
}

}  // namespace tumbler::synth
