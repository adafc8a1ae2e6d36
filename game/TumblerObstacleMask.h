#pragma once
// How the obstacle layout runs down the tower: each new slice takes the previous slice's mask, changed
// by a few random bit flips with a probability that grows with depth, so obstacle segments form
// twisted bands that break up more the deeper the ball gets. Draws come from any source with
// Value() in [0, 1] and Range(int, int) half-open, so the sequence can be scripted.

#include <cmath>
#include <cstdint>

namespace tumbler {

struct TumblerObstacleMask {
    // 0.1 for the first slice of a game, 0.55 at depth 300, approaching 1 far down.
    static float ChangeProbability(std::int32_t sliceIndex) {
        return std::atan(static_cast<float>(sliceIndex) / 300.0f) / 1.5707964f * 0.9f + 0.1f;
    }

    // Toggles one of the low bitsCount bits, drawn uniformly.
    template <class Rng>
    static std::int32_t Flip(std::int32_t mask, std::int32_t bitsCount, Rng& rng) {
        const int bit = rng.Range(0, static_cast<int>(bitsCount));
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(mask) ^ (1u << bit));
    }

    static bool AllObstacles(std::int32_t mask, std::int32_t bitsCount) {
        const std::uint32_t low = bitsCount >= 32 ? ~0u : (1u << bitsCount) - 1u;
        return (static_cast<std::uint32_t>(mask) & low) == low;
    }

    // The next slice's mask. Each flip draws its own bit, so two flips may cancel; the draws after the
    // first are made only when the layout changes at all. A ring of obstacles only could not be
    // passed, so one of its bits is cleared again.
    template <class Rng>
    static std::int32_t Next(std::int32_t mask, float changeProbability, std::int32_t bitsCount, Rng& rng) {
        if (rng.Value() < changeProbability) {
            mask = Flip(mask, bitsCount, rng);
            for (float chance : {0.75f, 0.25f, 0.1f}) {
                if (rng.Value() < chance)
                    mask = Flip(mask, bitsCount, rng);
            }
        }
        if (AllObstacles(mask, bitsCount))
            mask = Flip(mask, bitsCount, rng);
        return mask;
    }
};

}  // namespace tumbler
