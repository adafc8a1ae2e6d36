/*
 * Turns lanes of step characters into a Pattern, adding one scaled sound per hit and noting the
 * kicks' steps.
 */
#include "sound/music/DrumPattern.h"

#include <algorithm>

namespace tumbler::synth {

namespace {
float Strength(char c) {
    if (c == 'x')
        return 1.0f;
    if (c >= '1' && c <= '9')
        return static_cast<float>(c - '0') * 0.1f;
    return 0.0f;
}
}  // namespace

Pattern MakeDrumPattern(std::initializer_list<DrumLane> lanes) {
    std::size_t steps = Grid::kStepsPerBar;
    for (const DrumLane& lane : lanes)
        steps = std::max(steps, lane.hits.size());
    // Rounds up to whole bars: 16 characters give one bar, 17 give two. Lanes shorter than the
    // longest simply rest after their last character.
    Pattern pattern(static_cast<int>((steps + Grid::kStepsPerBar - 1) / Grid::kStepsPerBar));
    for (const DrumLane& lane : lanes) {
        for (std::size_t s = 0; s < lane.hits.size(); ++s) {
            const float strength = Strength(lane.hits[s]);
            if (strength <= 0.0f)
                continue;
            pattern.Add(*lane.sound, static_cast<double>(s), strength * lane.gain);
            if (lane.kick)
                pattern.kicks.push_back(static_cast<double>(s));
        }
    }
    return pattern;
}

}  // namespace tumbler::synth
