#pragma once
// One piece of a breakable object. At rest it is disabled; once thrown it flies, spins and shrinks
// with the height it loses, and hides itself below its lowest height when gravity pulls it.

#include "platform/Component.h"
#include "platform/Quat.h"
#include "platform/Vector.h"

namespace tumbler {

class BreakableBit : public Component {
public:
    TUMBLER_CLONABLE(BreakableBit)

    Vec3 m_rotation{};  // spin in degrees per second about x, y and z
    float m_minY = 0.0f;
    float m_maxY = 0.0f;
    Vec3 m_velocity{};
    Vec3 m_gravity{};  // zero until the piece is thrown
    Vec3 m_localPosition{};
    Vec3 m_localScale = Vec3::One();
    Quat m_localRotation{};

    // Starts the flight under the world's gravity.
    void Setup(Vec3 velocity, Vec3 rotation, float minY);
    void SaveState();
    // Back to the saved rest state, shown, stopped and disabled.
    void Reset();

    void FixedUpdate() override;
};

}  // namespace tumbler
