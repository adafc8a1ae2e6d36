#pragma once
// White noise from an integer seed: the same seed gives the same samples on every platform.

#include <cstdint>

namespace tumbler::synth {

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 747796405u + 2891336453u) {
        if (state_ == 0)
            state_ = 1;
    }

    // Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
    }
    // Uniform in [0, 1).
    float Unit() { return 0.5f * Next() + 0.5f; }

private:
    std::uint32_t state_;
};

}  // namespace tumbler::synth
