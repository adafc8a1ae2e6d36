// The end of a game: a deep boom under a roar of noise that darkens as it dies, with debris
// crackling through the first half.

#include "sound/ClipTools.h"
#include "sound/Effects.h"
#include "sound/Noise.h"
#include "sound/OnePole.h"
#include "sound/Oscillator.h"
#include "sound/Svf.h"

namespace tumbler::synth {

std::vector<float> RenderExplosion(float sampleRate) {
    std::vector<float> out(SampleCount(1.15f, sampleRate));
    Oscillator boom;
    Noise noise(41);
    Noise debris(43);
    Svf roar;
    Svf crackle;
    crackle.Set(1700.0f, 2.5f, sampleRate);
    OnePole rumble(120.0f, sampleRate);

    float sweep = 75.0f;
    const float sweepDecay = DecayFactor(0.09f, sampleRate);
    float boomAmp = 1.0f;
    const float boomDecay = DecayFactor(0.32f, sampleRate);
    float cutoff = 5200.0f;  // above the floor of 180 Hz
    const float cutoffDecay = DecayFactor(0.16f, sampleRate);
    float roarAmp = 0.8f;
    const float roarDecay = DecayFactor(0.28f, sampleRate);
    float rumbleAmp = 3.0f;
    const float rumbleDecay = DecayFactor(0.45f, sampleRate);
    float crackleRate = 0.006f;  // chance of a debris tick per sample
    const float crackleDecay = DecayFactor(0.25f, sampleRate);
    const float attack = 0.004f * sampleRate;
    const float perSample = 1.0f / sampleRate;

    for (std::size_t i = 0; i < out.size(); ++i) {
        if ((i & 15u) == 0)
            roar.Set(180.0f + cutoff, 0.7f, sampleRate);
        boom.SetStep((30.0f + sweep) * perSample);
        const float ramp = static_cast<float>(i) < attack ? static_cast<float>(i) / attack : 1.0f;
        const float n = noise.Next();
        float tick = 0.0f;
        if (debris.Unit() < crackleRate)
            tick = debris.Next();
        const float x = SoftClip(2.0f * boom.Sine() * boomAmp) * 0.8f + roar.Low(n) * roarAmp +
                        rumble.Low(n) * rumbleAmp + crackle.Band(tick) * 3.0f;
        out[i] = SoftClip(1.1f * x * ramp);
        sweep *= sweepDecay;
        boomAmp *= boomDecay;
        cutoff *= cutoffDecay;
        roarAmp *= roarDecay;
        rumbleAmp *= rumbleDecay;
        crackleRate *= crackleDecay;
    }
    FadeOut(out, SampleCount(0.25f, sampleRate));
    // The level that puts it at the mix's loudness as the game plays it (see ClipMeter.h).
    NormalizePeak(out, -7.5f);
    return out;
}

}  // namespace tumbler::synth
