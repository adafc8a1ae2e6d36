// A new zone: a fast rising major arpeggio of bright, bell-like tones. The game plays it at pitch 2,
// so it is written an octave low and twice as slow as it is heard, and built from harmonics that
// stay below 4.5 kHz: doubled, the brightest reach 9 kHz and none turns to a whistle near the top of
// hearing.

#include <array>

#include "sound/ClipTools.h"
#include "sound/Effects.h"
#include "sound/Partial.h"

namespace tumbler::synth {

std::vector<float> RenderBonusChime(float sampleRate) {
    // A major, climbing two octaves' worth of chord tones.
    constexpr std::array<float, 6> kNotes{69.0f, 73.0f, 76.0f, 81.0f, 85.0f, 88.0f};
    constexpr float kSpacing = 0.07f;
    // The harmonics of a quarter-duty pulse, the sound of an old console's square channel; its
    // fourth and eighth harmonics are missing.
    constexpr std::array<float, 7> kHarmonics{0.71f, 0.5f, 0.24f, 0.0f, 0.14f, 0.17f, 0.1f};
    constexpr float kTop = 4500.0f;
    std::vector<float> out(SampleCount(1.0f, sampleRate));
    for (std::size_t k = 0; k < kNotes.size(); ++k) {
        const bool last = k + 1 == kNotes.size();
        const std::size_t start = SampleCount(kSpacing * static_cast<float>(k), sampleRate);
        const float hz = NoteToHz(kNotes[k]);
        const float ring = last ? 0.26f : 0.09f;
        const float level = last ? 1.0f : 0.8f;
        // Higher harmonics die sooner, so each note starts bright and mellows into a bell.
        std::size_t length = std::min(out.size() - start, SampleCount(7.0f * ring, sampleRate));
        const std::size_t attack = SampleCount(0.002f, sampleRate);
        for (std::size_t h = 0; h < kHarmonics.size(); ++h) {
            const float f = hz * static_cast<float>(h + 1);
            if (kHarmonics[h] == 0.0f || f > kTop)
                continue;
            Partial partial(f, ring / (1.0f + 0.5f * static_cast<float>(h)), sampleRate, 0.0f);
            const float gain = kHarmonics[h] * level;
            float* dst = out.data() + start;
            for (std::size_t j = 0; j < length; ++j) {
                const float ramp = j < attack ? static_cast<float>(j) / static_cast<float>(attack) : 1.0f;
                dst[j] += partial.Next() * gain * ramp;
            }
            // The higher harmonics have died long before the fundamental: stop rendering them sooner.
            length = std::min(
                length, SampleCount(7.0f * ring / (1.0f + 0.5f * static_cast<float>(h + 1)), sampleRate));
        }
    }
    FadeOut(out, SampleCount(0.1f, sampleRate));
    // Its level in the mix as the game plays it (see ClipMeter.h).
    NormalizePeak(out, -12.0f);
    return out;
}

}  // namespace tumbler::synth
