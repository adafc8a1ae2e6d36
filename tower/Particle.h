#pragma once
// A background flake that drifts and turns about its own z axis. It stays where the scene put it
// until Reset places it far below a given camera height with a speed and a spin of its own.

#include "platform/Component.h"
#include "platform/Vector.h"

namespace tumbler {

class Particle : public Component {
public:
    TUMBLER_CLONABLE(Particle)

    // Between 200 and 400 units below m_cameraY, 50 to 100 units from the tower's axis.
    void Reset(float m_cameraY);

    float RotationSpeed() const { return m_rotationSpeed; }
    Vec3 Speed() const { return m_speed; }

    void Update() override;

private:
    float m_rotationSpeed = 0.0f;  // degrees per second about the node's z axis
    // The turn about z the flake was last given, in [0, 360): kept rather than read back from the
    // node's rotation, which would cost three arc functions per flake and frame.
    float m_spin = 0.0f;
    Vec3 m_speed{};  // world units per second
};

}  // namespace tumbler
