// The end of a game: a deep boom under a roar of noise that darkens as it dies, with debris
// crackling through the first half. A phone speaker plays little below 300 Hz, so the blast also
// has a body there: a punchy mid thump, a band of debris noise from 300 Hz to 3 kHz and the
// crackle, which carry it where the boom cannot.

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
    Oscillator thump;
    Noise noise(41);
    Noise debris(43);
    Noise grit(47);
    Svf roar;
    Svf crackle;
    crackle.Set(1700.0f, 2.5f, sampleRate);
    Svf crackleHigh;
    crackleHigh.Set(2900.0f, 2.0f, sampleRate);
    // Two filters in a row make the debris band: high-passed at 300 Hz, low-passed at 3 kHz.
    Svf bandFloor;
    bandFloor.Set(300.0f, 0.7f, sampleRate);
    Svf bandTop;
    bandTop.Set(3000.0f, 0.7f, sampleRate);
    OnePole rumble(120.0f, sampleRate);

    float sweep = 75.0f;
    const float sweepDecay = DecayFactor(0.09f, sampleRate);
    float boomAmp = 1.0f;
    const float boomDecay = DecayFactor(0.32f, sampleRate);
    // The thump falls from 520 Hz to 220 Hz in a few tens of milliseconds: the punch of the blast.
    float thumpSweep = 300.0f;
    const float thumpSweepDecay = DecayFactor(0.025f, sampleRate);
    float thumpAmp = 1.0f;
    const float thumpDecay = DecayFactor(0.07f, sampleRate);
    float cutoff = 5200.0f;  // above the floor of 180 Hz
    const float cutoffDecay = DecayFactor(0.16f, sampleRate);
    float roarAmp = 0.8f;
    const float roarDecay = DecayFactor(0.28f, sampleRate);
    float bandAmp = 1.0f;
    const float bandDecay = DecayFactor(0.3f, sampleRate);
    float rumbleAmp = 2.0f;
    const float rumbleDecay = DecayFactor(0.45f, sampleRate);
    float crackleRate = 0.012f;  // chance of a debris tick per sample
    const float crackleDecay = DecayFactor(0.35f, sampleRate);
    const float attack = 0.004f * sampleRate;
    const float perSample = 1.0f / sampleRate;

    for (std::size_t i = 0; i < out.size(); ++i) {
        if ((i & 15u) == 0)
            roar.Set(180.0f + cutoff, 0.7f, sampleRate);
        boom.SetStep((30.0f + sweep) * perSample);
        thump.SetStep((220.0f + thumpSweep) * perSample);
        const float ramp = static_cast<float>(i) < attack ? static_cast<float>(i) / attack : 1.0f;
        const float n = noise.Next();
        float tick = 0.0f;
        if (debris.Unit() < crackleRate)
            tick = debris.Next();
        const float band = bandTop.Low(bandFloor.High(grit.Next()));
        const float low = SoftClip(2.0f * boom.Sine() * boomAmp) * 0.7f + rumble.Low(n) * rumbleAmp;
        const float mid = SoftClip(2.0f * thump.Sine() * thumpAmp) * 0.8f + band * bandAmp * 3.0f +
                          crackle.Band(tick) * 3.0f + crackleHigh.Band(tick) * 2.0f;
        const float x = low + roar.Low(n) * roarAmp + mid;
        out[i] = SoftClip(1.1f * x * ramp);
        sweep *= sweepDecay;
        boomAmp *= boomDecay;
        thumpSweep *= thumpSweepDecay;
        thumpAmp *= thumpDecay;
        cutoff *= cutoffDecay;
        roarAmp *= roarDecay;
        bandAmp *= bandDecay;
        rumbleAmp *= rumbleDecay;
        crackleRate *= crackleDecay;
    }
    FadeOut(out, SampleCount(0.25f, sampleRate));
    // Its level in the mix as the game plays it (see ClipMeter.h).
    NormalizePeak(out, -11.0f);
    return out;
}

}  // namespace tumbler::synth
