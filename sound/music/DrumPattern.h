#pragma once
// Drum parts written the way a step sequencer shows them: one character per sixteenth.
//   '.' rest   '1'..'9' a tenth to nine tenths of full strength   'x' full strength

#include <initializer_list>
#include <string_view>
#include <vector>

#include "sound/music/Grid.h"
#include "sound/music/Pattern.h"

namespace tumbler::synth {

struct DrumLane {
    const std::vector<float>* sound;
    std::string_view hits;  // sixteen characters a bar
    float gain = 1.0f;
    bool kick = false;  // its hits duck the bass
};

Pattern MakeDrumPattern(std::initializer_list<DrumLane> lanes);

}  // namespace tumbler::synth
