// Air moving past: band-passed noise whose centre and level rise and fall together. The game plays
// it at pitch 1 for a new game and at pitch 5 for a continue, a quick flick: everything in it stays
// below about 1.5 kHz, so the flick's body lies between 1.5 and 7 kHz rather than in a hiss.

#include "sound/ClipTools.h"
#include "sound/Effects.h"
#include "sound/Noise.h"
#include "sound/OnePole.h"
#include "sound/Svf.h"

namespace tumbler::synth {

std::vector<float> RenderAirSwoosh(float sampleRate) {
    std::vector<float> out(SampleCount(0.55f, sampleRate));
    Noise noise(53);
    Svf band, top;
    top.Set(1300.0f, 0.7f, sampleRate);
    OnePole soften(1800.0f, sampleRate);
    const float n = static_cast<float>(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / n;
        // Peaks a little before the middle: the air arrives faster than it leaves.
        const float w = u < 0.42f ? u / 0.42f * 0.5f : 0.5f + (u - 0.42f) / 0.58f * 0.5f;
        const float shape = SinTurns(0.5f * w);  // 0 → 1 → 0
        if ((i & 15u) == 0)
            band.Set(260.0f + 900.0f * shape, 1.4f, sampleRate);
        const float x = band.Band(noise.Next());
        out[i] = soften.Low(top.Low(x)) * shape * shape;
    }
    FadeIn(out, SampleCount(0.005f, sampleRate));
    FadeOut(out, SampleCount(0.01f, sampleRate));
    // Its level in the mix as the game plays it (see ClipMeter.h).
    NormalizePeak(out, -8.0f);
    return out;
}

}  // namespace tumbler::synth
