#pragma once
// Deforms the ball's visible sphere by its motion: stretched upright when the ball moves fast,
// flattened and lifted so its bottom stays on the ball's position while it presses into a slice.
// Sits on the sphere's node, a child of the ball's node with axes along the world's; the ball's
// bottom marker is a child of the sphere at its lowest point.

#include "platform/Component.h"
#include "platform/Vector.h"
#include "tower/BoolS.h"

namespace tumbler {

class Player;

class VeloticySquishAndSquash : public Component {
public:
    TUMBLER_CLONABLE(VeloticySquishAndSquash)

    // Authored.
    Player* m_player = nullptr;
    BoolS* m_smashingActive = nullptr;

    // Shown with the scene for inspection; nothing else reads them.
    float r1 = 0.0f;        // sphere centre to contact point
    float r2 = 0.0f;        // bottom marker to contact point
    float total = 0.0f;     // r1 + r2
    float progress = 0.0f;  // r2 / total: how far the flattening has gone

    VeloticySquishAndSquash() = default;
    VeloticySquishAndSquash(const VeloticySquishAndSquash& other)
        : Component(other), m_player(other.m_player), m_smashingActive(other.m_smashingActive) {}
    VeloticySquishAndSquash& operator=(const VeloticySquishAndSquash&) = delete;

    void FixedUpdate() override;
    void RemapReferences(const CloneMap& map) override;

private:
    bool Squashes() const;

    [[maybe_unused]] float m_maxSphereY = -0.5f;
    [[maybe_unused]] float m_minSphereY = 0.5f;
    Vec3 m_prevPosition{};
    Vec3 m_regularSphereScale{2.0f, 2.0f, 2.0f};
    Vec3 m_minSphereScale{3.0f, 1.0f, 3.0f};
    Vec3 m_fastSphereScale{1.5f, 3.5f, 1.5f};
};

}  // namespace tumbler
