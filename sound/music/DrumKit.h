#pragma once
// The one-shot sounds of the music, rendered once per sample rate: drums, cymbals and the risers and
// impacts that mark the sections.

#include <vector>

namespace tumbler::synth {

struct DrumKit {
    // A kit without an impact leaves `impact` empty.
    DrumKit(float sampleRate, float riserSeconds, bool withImpact);

    std::vector<float> kick;
    std::vector<float> snare;
    std::vector<float> clap;
    std::vector<float> hatClosed;
    std::vector<float> hatOpen;
    std::vector<float> crash;
    // A noise sweep climbing over `riserSeconds`, ending in a short breath of silence before the drop.
    std::vector<float> riser;
    // A low boom for the first beat of a drop.
    std::vector<float> impact;
};

}  // namespace tumbler::synth
