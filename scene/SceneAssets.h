#pragma once
// The shared assets of the assembled scene: value cells, materials, colour schemes, pictures. They are
// referenced by many components and live as long as the world, like an editor's asset files.

#include <memory>
#include <vector>

#include "geometry/ColorScheme.h"
#include "platform/Material.h"
#include "platform/Sprite.h"
#include "platform/WorldService.h"
#include "tower/BoolS.h"
#include "tower/FloatS.h"

namespace tumbler {

class SceneAssets : public WorldService {
public:
    explicit SceneAssets(World&) {}

    BoolS smashingMode;
    BoolS feverActive;
    FloatS feverCounter;

    std::shared_ptr<Material> Add(Material m) {
        materials.push_back(std::make_shared<Material>(std::move(m)));
        return materials.back();
    }
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<const ColorScheme>> schemes;
};

}  // namespace tumbler
