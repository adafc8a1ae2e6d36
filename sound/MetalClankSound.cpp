// The obstacle: struck sheet metal. Its partials follow no harmonic series, and the high ones die
// first, so the hit rings briefly and turns dull. Played at pitch 0.8 for a fatal hit and at 2 for
// a harmless bounce, so its top partial stays below 3 kHz before the pitch.

#include <array>

#include "sound/ClipTools.h"
#include "sound/Effects.h"
#include "sound/Noise.h"
#include "sound/Oscillator.h"
#include "sound/Partial.h"
#include "sound/Svf.h"

namespace tumbler::synth {

namespace {
struct Mode {
    float ratio, level, decay;
};
constexpr std::array<Mode, 9> kModes{{
    {1.00f, 1.00f, 0.22f},
    {1.007f, 0.55f, 0.20f},  // a near twin: the slow beating is what reads as metal
    {1.53f, 0.80f, 0.16f},
    {2.27f, 0.70f, 0.12f},
    {2.81f, 0.55f, 0.10f},
    {3.59f, 0.45f, 0.075f},
    {4.43f, 0.35f, 0.06f},
    {5.31f, 0.28f, 0.045f},
    {6.69f, 0.20f, 0.035f},
}};
}  // namespace

std::vector<float> RenderMetalClank(float sampleRate) {
    std::vector<float> out(SampleCount(0.5f, sampleRate));
    constexpr float kBase = 410.0f;
    std::vector<Partial> partials;
    for (std::size_t m = 0; m < kModes.size(); ++m) {
        partials.emplace_back(kBase * kModes[m].ratio, kModes[m].decay, sampleRate,
                              0.13f * static_cast<float>(m));
    }
    Noise noise(37);
    Svf strike;
    strike.Set(3200.0f, 1.2f, sampleRate);
    float strikeAmp = 0.9f;
    const float strikeDecay = DecayFactor(0.004f, sampleRate);
    Oscillator thump;
    thump.SetFrequency(130.0f, sampleRate);
    float thumpAmp = 0.6f;
    const float thumpDecay = DecayFactor(0.035f, sampleRate);

    for (std::size_t i = 0; i < out.size(); ++i) {
        float ring = 0.0f;
        for (std::size_t m = 0; m < kModes.size(); ++m)
            ring += partials[m].Next() * kModes[m].level;
        const float x = 0.35f * ring + strike.Band(noise.Next()) * strikeAmp + thump.Sine() * thumpAmp;
        out[i] = SoftClip(1.2f * x);
        strikeAmp *= strikeDecay;
        thumpAmp *= thumpDecay;
    }
    FadeIn(out, SampleCount(0.0007f, sampleRate));
    FadeOut(out, SampleCount(0.05f, sampleRate));
    // Its level in the mix as the game plays it (see ClipMeter.h).
    NormalizePeak(out, -5.0f);
    return out;
}

}  // namespace tumbler::synth
