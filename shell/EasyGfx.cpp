/*
 * Puts the library into its world's instance slot on attach, and finds sprites by a linear scan of
 * the library registered for the current world.
 */
#include "shell/EasyGfx.h"

namespace tumbler {

void EasyGfx::OnAttach() {
    m_slot = &InstanceSlot<EasyGfx>::Of(GetWorld());
    m_slot->instance = this;
}

EasyGfx::~EasyGfx() {
    // Null when the library was never attached.
    if (m_slot != nullptr)
        m_slot->Release(this);
}

void EasyGfx::OnDestroy() {
    m_slot->Release(this);
}

std::shared_ptr<Sprite> EasyGfx::GetSprite(std::string_view name) {
    EasyGfx* const self = Instance();
    if (self == nullptr)
        return nullptr;
    for (const auto& sprite : self->m_sprites) {
        if (sprite != nullptr && sprite->name == name)
            return sprite;
    }
    return nullptr;
}

}  // namespace tumbler
