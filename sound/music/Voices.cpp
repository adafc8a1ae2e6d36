/*
 * Synthesizes the instruments of the music, each call filling a fresh mono buffer from oscillators
 * or partials that live only for that call. In the basses, chords and lead, the sources pass
 * through filters and then Gate, and the buffer runs past the requested seconds by the release, so
 * a note's tail overlaps whatever follows it. Pluck and Bell take no duration: they have a fixed
 * length, decay by themselves and end in a fade. Moving filters are retuned every 16 samples,
 * starting with sample 0, rather than on each one.
 */
#include "sound/music/Voices.h"

#include <cstddef>

#include "sound/ClipTools.h"
#include "sound/OnePole.h"
#include "sound/Oscillator.h"
#include "sound/Partial.h"
#include "sound/SineOscillator.h"
#include "sound/Svf.h"

namespace tumbler::synth {

namespace {
// Gain of a note held for `held` samples with a linear attack and release, at sample i.
float Gate(std::size_t i, std::size_t attack, std::size_t held, std::size_t release) {
    // The two ramps join without a jump only when held is at least attack. An attack of 0 never
    // gets to the division.
    if (i < attack)
        return static_cast<float>(i) / static_cast<float>(attack);
    if (i < held)
        return 1.0f;
    const std::size_t into = i - held;
    // Keeps the gain from going negative past the release, and a release of 0 from being divided
    // by.
    if (into >= release)
        return 0.0f;
    // With a release of 100 samples, the first one after the hold still has gain 1 and the last
    // has 0.01.
    return 1.0f - static_cast<float>(into) / static_cast<float>(release);
}

// Detune in cents as a frequency ratio; small enough for the first-order series to be exact to hearing.
float Cents(float cents) {
    // The constant is ln 2 / 1200. Cents(7) gives about 1.00404 and Cents(-7) about 0.99596, so a
    // pair set that way at 55 Hz beats roughly once in 2.2 seconds.
    return 1.0f + cents * 0.000577623f;
}
}  // namespace

std::vector<float> PluckBass(float note, float seconds, float sampleRate) {
    const std::size_t held = SampleCount(seconds, sampleRate);
    const std::size_t attack = SampleCount(0.002f, sampleRate);
    const std::size_t release = SampleCount(0.025f, sampleRate);
    std::vector<float> out(held + release);
    const float hz = NoteToHz(note);
    Oscillator saw;
    saw.SetFrequency(hz, sampleRate);
    SineOscillator sub(hz, sampleRate);
    Svf filter;
    float env = 1.0f;
    const float envDecay = DecayFactor(0.075f, sampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The cutoff starts at 2860 Hz and falls towards 260 Hz; at env 0.5 it is 1560 Hz. The
        // envelope itself still advances every sample, so its speed doesn't depend on the retuning
        // interval.
        if ((i & 15u) == 0)
            filter.Set(260.0f + 2600.0f * env, 1.15f, sampleRate);
        // The saw's harmonics carry the line on small speakers; the sine only adds weight beneath.
        const float x = filter.Low(saw.Saw()) + sub.Next() * 0.45f;
        // The gate comes after the clipper, so the attack and release stay straight lines and the
        // tone doesn't change as the note fades.
        out[i] = SoftClip(1.5f * x) * Gate(i, attack, held, release);
        env *= envDecay;
    }
    return out;
}

std::vector<float> WobbleBass(float note, float seconds, float wobbleHz, float sampleRate) {
    const std::size_t held = SampleCount(seconds, sampleRate);
    const std::size_t attack = SampleCount(0.003f, sampleRate);
    const std::size_t release = SampleCount(0.02f, sampleRate);
    std::vector<float> out(held + release);
    const float hz = NoteToHz(note);
    Oscillator sawA(0.0f), sawB(0.37f);
    sawA.SetFrequency(hz * Cents(7.0f), sampleRate);
    sawB.SetFrequency(hz * Cents(-7.0f), sampleRate);
    SineOscillator sub(hz, sampleRate);
    Svf filter, formant;
    OnePole smooth(6000.0f, sampleRate);
    // Cycles per sample: 4 Hz at 48000 samples per second takes 12000 samples a cycle. The phase
    // is worked out from i, so every note begins its wobble at the same point.
    const float lfoStep = wobbleHz / sampleRate;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if ((i & 15u) == 0) {
            // Starts closed and opens on each cycle; squaring makes the "wow" spend longer dark.
            const float lfo =
                wobbleHz > 0.0f ? 0.5f - 0.5f * CosTurns(lfoStep * static_cast<float>(i)) : 0.5f;
            // A wobble of 0 holds lfo at 0.5 and open at 0.25, which parks the filter at 760 Hz
            // and the formant at 675 Hz.
            const float open = lfo * lfo;
            filter.Set(110.0f + 2600.0f * open, 3.2f, sampleRate);
            formant.Set(450.0f + 900.0f * open, 2.0f, sampleRate);
        }
        const float raw = sawA.Saw() + sawB.Saw();
        const float low = filter.Low(raw);
        // The formant is fed from the low-passed signal, so it goes quiet along with the main
        // filter instead of leaking through when that closes.
        const float growl = SoftClip(2.4f * low + 0.8f * formant.Band(low));
        // The sine skips the filters and the clipper, so the low end holds steady while the growl
        // opens and closes. The one-pole softens the harmonics that clipping adds.
        out[i] = (smooth.Low(growl) * 0.75f + sub.Next() * 0.4f) * Gate(i, attack, held, release);
    }
    return out;
}

std::vector<float> ChordStab(std::span<const float> notes, float seconds, float sampleRate) {
    const std::size_t held = SampleCount(seconds, sampleRate);
    const std::size_t attack = SampleCount(0.002f, sampleRate);
    const std::size_t release = SampleCount(0.04f, sampleRate);
    std::vector<float> out(held + release);
    // Two saws per note at this level add up to one saw's full swing at most, whether the chord
    // has three notes or five.
    const float level = 0.5f / static_cast<float>(notes.size());
    for (std::size_t v = 0; v < notes.size(); ++v) {
        const float hz = NoteToHz(notes[v]);
        Oscillator a(0.1f * static_cast<float>(v)), b(0.5f + 0.1f * static_cast<float>(v));
        a.SetFrequency(hz * Cents(9.0f), sampleRate);
        b.SetFrequency(hz * Cents(-9.0f), sampleRate);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += (a.Saw() + b.Saw()) * level;
    }
    // The chord is summed first and filtered in place afterwards: one filter and one envelope
    // serve all its notes, which therefore close together, from 4500 Hz towards 700 Hz.
    Svf filter;
    float env = 1.0f, amp = 1.0f;
    const float envDecay = DecayFactor(0.08f, sampleRate);
    const float ampDecay = DecayFactor(0.2f, sampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if ((i & 15u) == 0)
            filter.Set(700.0f + 3800.0f * env, 0.9f, sampleRate);
        // amp falls during the hold as well, so a long stab dies away by itself and the gate only
        // takes off what is left.
        out[i] = filter.Low(out[i]) * amp * Gate(i, attack, held, release);
        env *= envDecay;
        amp *= ampDecay;
    }
    return out;
}

std::vector<float> ChordPad(std::span<const float> notes, float seconds, float sampleRate) {
    const std::size_t held = SampleCount(seconds, sampleRate);
    // The pad needs at least this quarter second of hold to reach full level. Pads placed end to
    // end cross over, the new one rising while the old one spends half a second falling.
    const std::size_t attack = SampleCount(0.25f, sampleRate);
    const std::size_t release = SampleCount(0.5f, sampleRate);
    std::vector<float> out(held + release);
    const float level = 0.3f / static_cast<float>(notes.size());
    for (std::size_t v = 0; v < notes.size(); ++v) {
        const float hz = NoteToHz(notes[v]);
        Oscillator a(0.23f * static_cast<float>(v)), b(0.61f + 0.17f * static_cast<float>(v));
        a.SetFrequency(hz * Cents(11.0f), sampleRate);
        b.SetFrequency(hz * Cents(-11.0f), sampleRate);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += (a.Saw() + b.Saw()) * level;
    }
    Svf filter;
    // Set once, since this cutoff never moves.
    filter.Set(1300.0f, 0.7f, sampleRate);
    OnePole soften(2500.0f, sampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = soften.Low(filter.Low(out[i])) * Gate(i, attack, held, release);
    }
    return out;
}

std::vector<float> LeadSynth(float note, float seconds, float sampleRate) {
    const std::size_t held = SampleCount(seconds, sampleRate);
    const std::size_t attack = SampleCount(0.004f, sampleRate);
    const std::size_t release = SampleCount(0.06f, sampleRate);
    std::vector<float> out(held + release);
    const float hz = NoteToHz(note);
    Oscillator pulse, saw(0.3f);
    SineOscillator vibrato(5.5f, sampleRate);
    const float pulseStep = hz / sampleRate;
    const float sawStep = pulseStep * Cents(6.0f);
    const std::size_t vibratoStart = SampleCount(0.12f, sampleRate);
    // Depth grows from 0 to 1 over 0.2 s once the 0.12 s delay has passed, so the vibrato is full
    // about 0.32 s into the note.
    const float vibratoRamp = 1.0f / (0.2f * sampleRate);
    Svf filter;
    float env = 1.0f;
    const float envDecay = DecayFactor(0.16f, sampleRate);
    float depth = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The vibrato fades in once the note has spoken, as a singer's would.
        if (i > vibratoStart && depth < 1.0f)
            depth += vibratoRamp;
        // At full depth the pitch swings by 0.6 percent, about 10 cents, either way. Next runs
        // even while depth is 0, so the vibrato's phase counts from the start of the note.
        const float wobble = 1.0f + 0.006f * depth * vibrato.Next();
        pulse.SetStep(pulseStep * wobble);
        // Both oscillators take the same wobble, which keeps them 6 cents apart throughout.
        saw.SetStep(sawStep * wobble);
        if ((i & 15u) == 0)
            filter.Set(1100.0f + 4000.0f * env, 1.0f, sampleRate);
        const float body = 0.75f + 0.25f * env;  // the sustain settles a little under the attack
        out[i] = filter.Low(pulse.Pulse(0.32f) + 0.5f * saw.Saw()) * body * Gate(i, attack, held, release);
        env *= envDecay;
    }
    return out;
}

std::vector<float> Pluck(float note, float sampleRate) {
    std::vector<float> out(SampleCount(0.32f, sampleRate));
    const float hz = NoteToHz(note);
    Oscillator tri, square(0.25f);
    tri.SetFrequency(hz, sampleRate);
    square.SetFrequency(hz, sampleRate);
    Svf filter;
    float amp = 1.0f, env = 1.0f;
    const float ampDecay = DecayFactor(0.1f, sampleRate);
    const float envDecay = DecayFactor(0.04f, sampleRate);
    const std::size_t attack = SampleCount(0.001f, sampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if ((i & 15u) == 0)
            filter.Set(600.0f + 4500.0f * env, 0.8f, sampleRate);
        // Gate isn't used here because there is no hold or release, only this short rise against a
        // click at the start.
        const float ramp = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
        out[i] = filter.Low(tri.Triangle() + 0.4f * square.Pulse(0.5f)) * amp * ramp;
        amp *= ampDecay;
        env *= envDecay;
    }
    // The exponential decay never quite reaches zero, so cutting the buffer at 0.32 s without a
    // fade could click.
    FadeOut(out, SampleCount(0.03f, sampleRate));
    return out;
}

std::vector<float> Bell(float note, float sampleRate) {
    std::vector<float> out(SampleCount(1.0f, sampleRate));
    const float hz = NoteToHz(note);
    // The upper two ratios aren't whole numbers, which gives the metallic ring. For note 69, at
    // 440 Hz, the partials lie near 440, 880, 1214 and 1791 Hz.
    Partial p1(hz, 0.35f, sampleRate), p2(hz * 2.0f, 0.3f, sampleRate, 0.2f),
        p3(hz * 2.76f, 0.16f, sampleRate, 0.4f), p4(hz * 4.07f, 0.08f, sampleRate, 0.6f);
    const std::size_t attack = SampleCount(0.002f, sampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float ramp = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
        // The weights add up to 1.9, and 0.6 brings that to 1.14 times a partial's peak if all
        // four ever line up.
        out[i] = (p1.Next() + 0.45f * p2.Next() + 0.3f * p3.Next() + 0.15f * p4.Next()) * 0.6f * ramp;
    }
    FadeOut(out, SampleCount(0.1f, sampleRate));
    return out;
}

}  // namespace tumbler::synth
