#pragma once
// A stretch of one instrument's part, a bar or a few: which sounds start on which sixteenth, and how
// loud. A pattern holds no audio of its own, only references to sounds rendered once (a drum hit, a
// note of the bass), so repeating it anywhere in a piece costs nothing until the piece is mixed.

#include <span>
#include <vector>

namespace tumbler::synth {

class Pattern {
public:
    struct Hit {
        std::span<const float> sound;
        double step;  // sixteenths from the pattern's start
        float gain;
    };

    explicit Pattern(int bars = 1) : bars_(bars) {}

    // The sound is referenced, not copied: it must stay where it is until the piece is mixed.
    void Add(std::span<const float> sound, double step, float gain = 1.0f) {
        hits_.push_back({sound, step, gain});
    }

    const std::vector<Hit>& Hits() const { return hits_; }
    int Bars() const { return bars_; }
    // Steps of the kicks in this pattern, for the ducking of the bass.
    std::vector<double> kicks;

private:
    int bars_;
    std::vector<Hit> hits_;
};

}  // namespace tumbler::synth
