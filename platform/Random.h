#pragma once
// The world's one seeded random source; the same seed gives the same game.

#include <cstdint>

#include "platform/Vector.h"

namespace tumbler {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextU32();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform integer in [min, max); returns min when the range is empty.
    int Range(int min, int max);
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();

private:
    std::uint64_t s_[2]{};
};

}  // namespace tumbler
