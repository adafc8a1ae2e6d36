#pragma once
// Frame steps on a grid of 1/960 s for a host that steps by the time that really passed: the world
// still moves by that time (what a step leaves off is carried to the next), but a 60, 120 or 240 Hz
// display's steps come out the same frame after frame, so a recorded run's steps stay a few runs of
// equal frames instead of one number per frame.

#include <cmath>

namespace tumbler {

class StepQuantizer {
public:
    static constexpr double kTicksPerSecond = 960.0;

    float Next(float realDelta) {
        carried_ += static_cast<double>(realDelta);
        const double ticks = std::floor(carried_ * kTicksPerSecond + 0.5);
        const auto step = static_cast<float>(ticks / kTicksPerSecond);
        carried_ -= static_cast<double>(step);
        return step;
    }

private:
    double carried_ = 0.0;
};

}  // namespace tumbler
