/*
 * Renders every one-shot sound of the kit into its own buffer, one function per instrument, all
 * called from the DrumKit constructor. Each function sizes a buffer from seconds and sample rate,
 * fills it from oscillators and noise started at a fixed seed, then fades its end so the cut-off
 * tail doesn't click. Apart from the riser, the envelopes are plain floats multiplied by a
 * DecayFactor once per sample, which keeps exponentials out of the inner loops. The functions
 * share no state, so one sound can be retuned without touching the others.
 */
#include "sound/music/DrumKit.h"

#include <array>

#include "sound/ClipTools.h"
#include "sound/Noise.h"
#include "sound/OnePole.h"
#include "sound/Oscillator.h"
#include "sound/Partial.h"
#include "sound/Svf.h"

namespace tumbler::synth {

namespace {

std::vector<float> Kick(float sr) {
    std::vector<float> out(SampleCount(0.32f, sr));
    Oscillator body;
    Noise noise(101);
    OnePole clickTone(4000.0f, sr);
    // Most of a kick's weight sits below what a phone speaker plays; the pitch drop from 220 Hz and the
    // beater's click are what it hears.
    float sweep = 170.0f, amp = 1.0f, click = 0.7f;
    const float sweepDecay = DecayFactor(0.03f, sr);
    const float ampDecay = DecayFactor(0.13f, sr);
    const float clickDecay = DecayFactor(0.003f, sr);
    const float perSample = 1.0f / sr;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The sweep decays to nothing and leaves 50 Hz: the pitch starts at 220 Hz and is near 50
        // + 170/e = 112.5 Hz after 0.03 s.
        body.SetStep((50.0f + sweep) * perSample);
        // The body is clipped after its envelope, so its tone softens as it decays: 1.8 comes out
        // near 0.97, while small values pass almost unchanged. The click is added outside the clip
        // and stays clear of it.
        out[i] = SoftClip(1.8f * body.Sine() * amp) + clickTone.Low(noise.Next()) * click;
        sweep *= sweepDecay;
        amp *= ampDecay;
        click *= clickDecay;
    }
    // The beater's click, but no step at the very first sample.
    FadeIn(out, SampleCount(0.0008f, sr));
    FadeOut(out, SampleCount(0.04f, sr));
    return out;
}

std::vector<float> Snare(float sr) {
    std::vector<float> out(SampleCount(0.28f, sr));
    Partial low(190.0f, 0.05f, sr), high(335.0f, 0.035f, sr, 0.3f);
    Noise noise(103);
    Svf rattle;
    rattle.Set(4200.0f, 0.6f, sr);
    OnePole body(900.0f, sr);
    float amp = 1.0f;
    const float ampDecay = DecayFactor(0.075f, sr);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float n = noise.Next();
        // Both filters take the same noise sample, so it is drawn once per pass. The envelope
        // `amp` scales only this hiss, not the two partials.
        const float hiss = rattle.Band(n) + 0.3f * body.High(n);
        out[i] = 0.75f * (low.Next() + 0.6f * high.Next()) + 0.9f * hiss * amp;
        amp *= ampDecay;
    }
    FadeIn(out, SampleCount(0.0008f, sr));
    FadeOut(out, SampleCount(0.05f, sr));
    return out;
}

std::vector<float> Clap(float sr) {
    std::vector<float> out(SampleCount(0.3f, sr));
    Noise noise(107);
    Svf tone;
    tone.Set(1300.0f, 1.1f, sr);
    const std::size_t burst = SampleCount(0.009f, sr);
    const std::size_t rise = SampleCount(0.0006f, sr);
    const float tailDecay = DecayFactor(0.07f, sr);
    const float burstDecay = DecayFactor(0.0025f, sr);
    float flutter = 1.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Two quick slaps, then a third that rings on as the room's tail: what makes a clap read as
        // many hands.
        const bool slap = i < 2 * burst;
        // Position within the current slap: with a burst of 198 samples, i = 200 gives 2 and i =
        // 396 gives 0, the start of the tail. A burst of zero makes `slap` false, so the remainder
        // is never taken.
        const std::size_t into = slap ? i % burst : i - 2 * burst;
        if (into == 0)
            flutter = 1.0f;
        // Each slap ramps up over `rise` samples, from 1/rise to full level. The first ramp also
        // opens the clip, so no FadeIn follows the loop.
        const float level =
            into < rise ? flutter * static_cast<float>(into + 1) / static_cast<float>(rise) : flutter;
        flutter *= slap ? burstDecay : tailDecay;
        out[i] = tone.Band(noise.Next()) * level * 2.2f;
    }
    FadeOut(out, SampleCount(0.04f, sr));
    return out;
}

// Six square waves at unrelated pitches under the noise: the classic drum machine's metal.
std::vector<float> Hat(float sr, float seconds, float decay, std::uint32_t seed) {
    constexpr std::array<float, 6> kMetal{205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    std::vector<float> out(SampleCount(seconds, sr));
    std::array<Oscillator, 6> squares;
    for (std::size_t k = 0; k < kMetal.size(); ++k)
        squares[k].SetFrequency(kMetal[k] * 1.7f, sr);
    Noise noise(seed);
    Svf high, shine;
    high.Set(7500.0f, 0.7f, sr);
    shine.Set(9500.0f, 1.5f, sr);
    float amp = 1.0f;
    const float ampDecay = DecayFactor(decay, sr);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float metal = 0.0f;
        for (auto& sq : squares)
            metal += sq.Pulse();
        out[i] = (high.High(noise.Next()) * 0.7f + shine.Band(metal) * 0.18f) * amp;
        amp *= ampDecay;
    }
    FadeIn(out, SampleCount(0.0005f, sr));
    FadeOut(out, SampleCount(0.01f, sr));
    return out;
}

std::vector<float> Crash(float sr) {
    std::vector<float> out(SampleCount(1.9f, sr));
    Noise noise(113);
    Svf high;
    high.Set(4500.0f, 0.6f, sr);
    OnePole dark(9000.0f, sr);
    float amp = 1.0f;
    const float ampDecay = DecayFactor(0.55f, sr);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // High-pass then low-pass: the noise is kept mainly between 4500 and 9000 Hz.
        out[i] = dark.Low(high.High(noise.Next())) * amp;
        amp *= ampDecay;
    }
    FadeIn(out, SampleCount(0.002f, sr));
    FadeOut(out, SampleCount(0.4f, sr));
    return out;
}

std::vector<float> Riser(float sr, float seconds) {
    // The sweep stops a quarter second early and the rest of the buffer keeps its initial zeros.
    // `seconds` must therefore be greater than 0.25; a riser of 4 s climbs for 3.75 s.
    const std::size_t sweep = SampleCount(seconds - 0.25f, sr);
    std::vector<float> out(SampleCount(seconds, sr));
    Noise noise(127);
    Svf band;
    Oscillator tone;
    const float n = static_cast<float>(sweep);
    // A faint tone climbs with the noise, two octaves at an even rate of semitones.
    float toneStep = 220.0f / sr;
    // Multiplying by 2^(2/n) on each of n samples gives a factor of 4 in all, from 220 Hz to 880
    // Hz.
    const float toneRise = Exp2(2.0f / n);
    for (std::size_t i = 0; i < sweep; ++i) {
        const float u = static_cast<float>(i) / n;
        // The filter is retuned every 16th sample, which spares an Exp2 on the others. Its centre
        // climbs 4.5 octaves, from 300 Hz to about 6800 Hz.
        if ((i & 15u) == 0)
            band.Set(300.0f * Exp2(4.5f * u), 1.6f, sr);
        tone.SetStep(toneStep);
        toneStep *= toneRise;
        const float level = u * u;
        out[i] = (band.Band(noise.Next()) * 1.2f + tone.Triangle() * 0.1f) * level;
    }
    FadeOut(out, out.size() - sweep + SampleCount(0.03f, sr));
    return out;
}

std::vector<float> Impact(float sr) {
    std::vector<float> out(SampleCount(1.6f, sr));
    Oscillator boom;
    Noise noise(131);
    OnePole rumble(300.0f, sr);
    // The boom falls from 34 + 50 = 84 Hz towards 34 Hz.
    float sweep = 50.0f, amp = 1.0f, noiseAmp = 1.0f;
    const float sweepDecay = DecayFactor(0.12f, sr);
    const float ampDecay = DecayFactor(0.5f, sr);
    const float noiseDecay = DecayFactor(0.12f, sr);
    const float perSample = 1.0f / sr;
    for (std::size_t i = 0; i < out.size(); ++i) {
        boom.SetStep((34.0f + sweep) * perSample);
        out[i] = SoftClip(1.6f * boom.Sine() * amp) * 0.9f + rumble.Low(noise.Next()) * noiseAmp * 1.5f;
        sweep *= sweepDecay;
        amp *= ampDecay;
        noiseAmp *= noiseDecay;
    }
    FadeIn(out, SampleCount(0.003f, sr));
    FadeOut(out, SampleCount(0.3f, sr));
    return out;
}

}  // namespace

DrumKit::DrumKit(float sampleRate, float riserSeconds, bool withImpact)
    : kick(Kick(sampleRate)),
      snare(Snare(sampleRate)),
      clap(Clap(sampleRate)),
      hatClosed(Hat(sampleRate, 0.07f, 0.018f, 109)),
      hatOpen(Hat(sampleRate, 0.32f, 0.11f, 111)),
      crash(Crash(sampleRate)),
      riser(Riser(sampleRate, riserSeconds)),
      impact(withImpact ? Impact(sampleRate) : std::vector<float>{}) {}

}  // namespace tumbler::synth
