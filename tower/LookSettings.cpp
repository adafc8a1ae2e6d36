/*
 * Stores look switches as 0 or 1 in the world's preference store and serves two fixed palettes.
 */
#include "tower/LookSettings.h"

#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace tumbler::look {

bool IsOn(World& world, std::string_view setting) {
    // A world without the store reads as off, and so does a setting never written.
    return world.HasService<PreferenceStore>() && world.Service<PreferenceStore>().GetInt(setting, 0) != 0;
}

const std::vector<Color8>& BoldObstacleColors() {
    static const std::vector<Color8> colors{{20, 20, 20, 255}, {16, 16, 16, 255}, {11, 11, 11, 255}};
    return colors;
}

const std::vector<Color8>& BoldObstacleGlowColors() {
    // Each entry is four or five levels lighter than the one at the same index above.
    static const std::vector<Color8> colors{{25, 25, 25, 255}, {21, 21, 21, 255}, {15, 15, 15, 255}};
    return colors;
}

void Set(World& world, std::string_view setting, bool on) {
    world.Service<PreferenceStore>().SetInt(setting, on ? 1 : 0);
}

}  // namespace tumbler::look
