/*
 * Turns a 64-bit seed into a repeatable stream of numbers: each draw goes through NextU32, which
 * advances the two words Seed fills, so call order decides every result.
 */
#include "platform/Random.h"

namespace tumbler {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix moves seed on by reference, so the second call yields a different word.
    s_[0] = SplitMix(seed);
    s_[1] = SplitMix(seed);
}

std::uint32_t Random::NextU32() {
    // xoroshiro128+: fast, small state, and plenty for a game.
    std::uint64_t s0 = s_[0], s1 = s_[1];
    std::uint64_t result = s0 + s1;
    s1 ^= s0;
    s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    s_[1] = (s1 << 37) | (s1 >> 27);
    // The sum's low bits are its weakest, so the high half is returned.
    return static_cast<std::uint32_t>(result >> 32);
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly, so both 0 and 1 are reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    // Widened before subtracting, as max - min can overflow an int. max is excluded: for (0, 6), a
    // draw of 0x80000000 gives 3.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min +
                            static_cast<std::int64_t>((static_cast<std::uint64_t>(NextU32()) * span) >> 32));
}

Vec3 Random::InsideUnitSphere() {
    while (true) {
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the cube's corners are redrawn, which keeps the density even.
        if (p.SqrLength() <= 1.0f)
            return p;
    }
}

Vec3 Random::OnUnitSphere() {
    while (true) {
        Vec3 p = InsideUnitSphere();
        float len = p.Length();
        // Too short a vector would divide by almost zero.
        if (len > 1e-3f)
            return p / len;
    }
}

}  // namespace tumbler
