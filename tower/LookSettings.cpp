/*
 * Stores a look setting as 1 or 0 and hands out two fixed obstacle palettes, each built once on
 * first use.
 */
#include "tower/LookSettings.h"

#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace tumbler::look {

bool IsOn(World& world, std::string_view setting) {
    // Without a preference store a setting reads as off, as does one never stored; a nonzero
    // number counts as on.
    return world.HasService<PreferenceStore>() && world.Service<PreferenceStore>().GetInt(setting, 0) != 0;
}

const std::vector<Color8>& BoldObstacleColors() {
    static const std::vector<Color8> colors{{20, 20, 20, 255}, {12, 12, 12, 255}, {6, 6, 6, 255}};
    return colors;
}

const std::vector<Color8>& BoldObstacleGlowColors() {
    static const std::vector<Color8> colors{{58, 58, 58, 255}, {46, 46, 46, 255}, {34, 34, 34, 255}};
    return colors;
}

void Set(World& world, std::string_view setting, bool on) {
    world.Service<PreferenceStore>().SetInt(setting, on ? 1 : 0);
}

}  // namespace tumbler::look
