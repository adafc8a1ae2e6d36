#pragma once
// The musical time axis of one piece: sixteenth-note steps at a tempo and a sample rate. Bars start
// on whole samples computed in integers, so a loop of whole bars closes exactly, and a part lands on
// the same samples relative to every bar it is repeated in.

#include <cstddef>
#include <cstdint>

namespace tumbler::synth {

struct Grid {
    int sampleRate = 22050;
    int bpm = 120;

    static constexpr int kStepsPerBar = 16;

    float Rate() const { return static_cast<float>(sampleRate); }
    // Sample index of a step counted from the start of the piece; fractions of a step are allowed.
    std::size_t StepToSample(double step) const {
        const double samples = step * 15.0 * sampleRate / bpm;
        return static_cast<std::size_t>(samples + 0.5);
    }
    std::size_t BarToSample(int bar) const {
        return static_cast<std::size_t>(std::int64_t{bar} * kStepsPerBar * 15 * sampleRate / bpm);
    }
    float StepSeconds() const { return 15.0f / static_cast<float>(bpm); }
    float BeatHz() const { return static_cast<float>(bpm) / 60.0f; }
};

}  // namespace tumbler::synth
