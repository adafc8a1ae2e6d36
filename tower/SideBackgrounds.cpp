/*
 * Reads the screen size on every update, so a resized or turned screen moves the strips at once.
 */
#include "tower/SideBackgrounds.h"

#include "platform/CloneMap.h"
#include "platform/Screen.h"
#include "platform/World.h"

namespace tumbler {

void SideBackgrounds::OnCreate() {
    m_screen = &GetWorld().Service<Screen>();
}

void SideBackgrounds::Update() {
    const float aspect = static_cast<float>(m_screen->Width()) / static_cast<float>(m_screen->Height());
    // This is 1 at 9:16; a 3:4 screen gives 1.333 and puts the strips 20 units out.
    const float a = aspect * 16.0f / 9.0f;
    if (m_left != nullptr)
        m_left->SetLocalPosition({-15.0f * a, 0.0f, 0.0f});
    if (m_right != nullptr)
        m_right->SetLocalPosition({15.0f * a, 0.0f, 0.0f});
}

void SideBackgrounds::RemapReferences(const CloneMap& map) {
    map.Apply(m_left);
    map.Apply(m_right);
}

}  // namespace tumbler
