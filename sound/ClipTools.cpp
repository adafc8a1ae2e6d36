/*
 * Sizes, fades and levels clips in place. The effect renderers take their buffer length from
 * SampleCount, apply their fades and normalise last, because a fade can lower the peak that the
 * gain is worked out from. FadeEnds gives a clip read in pieces the same ramps.
 */
#include "sound/ClipTools.h"

#include <algorithm>
#include <cmath>

#include "sound/SynthMath.h"

namespace tumbler::synth {

// Adding a half before truncating rounds: 0.0007 s at 44100 Hz is 30.87 samples, which gives 31.
std::size_t SampleCount(float seconds, float sampleRate) {
    return static_cast<std::size_t>(seconds * sampleRate + 0.5f);
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

void NormalizePeak(std::vector<float>& samples, float peakDb) {
    const float peak = Peak(samples);
    // Silence has no peak to divide by.
    if (peak <= 0.0f)
        return;
    const float gain = DbToGain(peakDb) / peak;
    for (float& s : samples)
        s *= gain;
}

void FadeIn(std::vector<float>& samples, std::size_t count) {
    count = std::min(count, samples.size());
    for (std::size_t i = 0; i < count; ++i)
        samples[i] *= static_cast<float>(i) / static_cast<float>(count);
}

void FadeOut(std::vector<float>& samples, std::size_t count) {
    count = std::min(count, samples.size());
    const std::size_t start = samples.size() - count;
    // A count of 4 gives gains 0.75, 0.5, 0.25 and 0, so the clip ends on silence.
    for (std::size_t i = 0; i < count; ++i) {
        samples[start + i] *= static_cast<float>(count - 1 - i) / static_cast<float>(count);
    }
}

void FadeEnds(float* out, std::size_t from, std::size_t count, std::size_t length, std::size_t fadeIn,
              std::size_t fadeOut) {
    fadeIn = std::min(fadeIn, length);
    fadeOut = std::min(fadeOut, length);
    for (std::size_t i = from; i < std::min(from + count, fadeIn); ++i)
        out[i - from] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    // The piece must end within length, or the unsigned subtraction below wraps.
    for (std::size_t i = std::max(from, length - fadeOut); i < from + count; ++i)
        out[i - from] *=
            static_cast<float>(fadeOut - 1 - (i - (length - fadeOut))) / static_cast<float>(fadeOut);
}

}  // namespace tumbler::synth
