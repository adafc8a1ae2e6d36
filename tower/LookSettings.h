#pragma once
// The player's look settings, kept in the preference store beside the other switches: reduced
// motion (no camera shake, no full-screen flash) and bold obstacles (obstacles told apart by value
// alone, so they read in grey-scale and for every colour vision). Off unless the player turned them on.

#include <string_view>
#include <vector>

#include "platform/Color.h"

namespace tumbler {

class World;

namespace look {

inline constexpr std::string_view kReducedMotion = "ReducedMotion";
inline constexpr std::string_view kBoldObstacles = "BoldObstacles";

bool IsOn(World& world, std::string_view setting);
void Set(World& world, std::string_view setting, bool on);

// Bold obstacles' palettes in every scheme: near black, and where the glow lights them a grey only a
// little lighter, so the lit ones still read as of the dark family.
const std::vector<Color8>& BoldObstacleColors();
const std::vector<Color8>& BoldObstacleGlowColors();

}  // namespace look
}  // namespace tumbler
