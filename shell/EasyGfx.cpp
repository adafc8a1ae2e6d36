/*
 * Finds a sprite by name for static callers, scanning the list held by the library constructed
 * last.
 */
#include "shell/EasyGfx.h"

namespace tumbler {

EasyGfx* EasyGfx::m_instance = nullptr;

EasyGfx::EasyGfx() {
    m_instance = this;
}

EasyGfx::~EasyGfx() {
    // A library built later may hold the pointer, and must keep it.
    if (m_instance == this)
        m_instance = nullptr;
}

void EasyGfx::OnDestroy() {
    if (m_instance == this)
        m_instance = nullptr;
}

std::shared_ptr<Sprite> EasyGfx::GetSprite(std::string_view name) {
    if (m_instance == nullptr)
        return nullptr;
    for (const auto& sprite : m_instance->m_sprites) {
        if (sprite != nullptr && sprite->name == name)
            return sprite;
    }
    return nullptr;
}

}  // namespace tumbler
