#pragma once
// Finishing touches every clip goes through: level, fades, the time axis.

#include <cstddef>
#include <vector>

namespace tumbler::synth {

// Samples covering `seconds`, rounded to the nearest sample.
std::size_t SampleCount(float seconds, float sampleRate);
// Scales the clip so that its largest magnitude is `peakDb` below full scale; silence stays silence.
void NormalizePeak(std::vector<float>& samples, float peakDb);
// Linear ramps: a few milliseconds are enough to keep a cut from clicking.
void FadeIn(std::vector<float>& samples, std::size_t count);
void FadeOut(std::vector<float>& samples, std::size_t count);
// FadeIn(fadeIn) and FadeOut(fadeOut) of a clip of `length` samples, bit for bit, applied to the
// count samples from `from` on that `out` holds.
void FadeEnds(float* out, std::size_t from, std::size_t count, std::size_t length, std::size_t fadeIn,
              std::size_t fadeOut);
float Peak(const std::vector<float>& samples);

}  // namespace tumbler::synth
