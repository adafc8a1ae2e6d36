#pragma once
// One synthesised sound: mono float samples in [-1, 1] at their own sample rate.

#include <string>
#include <vector>

namespace tumbler {

struct SynthesizedClip {
    std::string name;
    int sampleRate = 0;
    std::vector<float> samples;

    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

}  // namespace tumbler
