#pragma once
// Draws a sprite as a quad on the node's local x-y plane, size world units wide and high, tinted.

#include <memory>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Sprite.h"
#include "platform/Vector.h"

namespace tumbler {

class SpriteDisplay : public Component {
public:
    TUMBLER_CLONABLE(SpriteDisplay)

    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Material> material;  // optional; alpha blending when absent
    ColorF tint = ColorF::White();
    Vec2 size = Vec2::One();
    int sortingOrder = 0;
};

}  // namespace tumbler
