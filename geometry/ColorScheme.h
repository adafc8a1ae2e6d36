#pragma once
// One exchangeable set of colours. The four bit palettes are indexed by the palette index that every
// generated slice vertex carries (0 top and bottom, 1 outer wall and caps, 2 inner wall).

#include <vector>

#include "platform/Color.h"

namespace tumbler {

struct ColorScheme {
    static constexpr Color8 kWhite{255, 255, 255, 255};

    std::vector<Color8> RegularColors{kWhite, kWhite, kWhite};
    std::vector<Color8> ObstacleColors{kWhite, kWhite, kWhite};
    std::vector<Color8> RegularGlowColors{kWhite, kWhite, kWhite};
    std::vector<Color8> ObstacleGlowColors{kWhite, kWhite, kWhite};
    // Entries 0 and 1 colour the background, top and bottom.
    std::vector<Color8> BackgroundColors{kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
    std::vector<Color8> GradientColors{kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
};

}  // namespace tumbler
