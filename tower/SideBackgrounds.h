#pragma once
// Keeps the two side strips at the screen's edges whatever its aspect ratio: 15 units out on a 9:16
// portrait screen, further out on wider ones.

#include "platform/Component.h"

namespace tumbler {

class SceneNode;
class Screen;

class SideBackgrounds : public Component {
public:
    TUMBLER_CLONABLE(SideBackgrounds)

    // Authored.
    SceneNode* m_left = nullptr;
    SceneNode* m_right = nullptr;

    void OnCreate() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

private:
    const Screen* m_screen = nullptr;
};

}  // namespace tumbler
