#pragma once
// A background flake that drifts and turns about its own z axis. It stays where the scene put it
// until Reset places it far below a given camera height with a speed and a spin of its own. Each frame
// it moves once: a field of flakes moves all of its flakes in one pass (Drift), and a flake that no
// field moved before its own update moves itself.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Mat4.h"
#include "platform/Quat.h"
#include "platform/SceneNode.h"
#include "platform/Vector.h"

namespace tumbler {

class Particle : public Component {
public:
    TUMBLER_CLONABLE(Particle)

    // What a flake's move needs of its parent, taken once a frame for all the flakes under it: the
    // parent does not move while they do.
    struct ParentPlacement {
        Mat4 toWorld;
        Mat4 toLocal;
        Quat inverseRotation;
    };
    static ParentPlacement PlacementOf(const SceneNode& parent);

    // Between 200 and 400 units below m_cameraY, 50 to 100 units from the tower's axis.
    void Reset(float m_cameraY);
    // One frame's drift and turn, from the node's world position at (Position(), as the caller took
    // it), in the world's frame numbered frame. With its parent's placement it ends exactly where the
    // node's world setters would have put it, in one change of placement instead of two; without one,
    // it goes through those setters.
    void Drift(float dt, std::int64_t frame, Vec3 at, const ParentPlacement* parent = nullptr);
    // The same for the world's current frame and delta, from where the node is.
    void Drift(float dt);
    bool MovedIn(std::int64_t frame) const { return m_movedInFrame == frame; }

    // Moves the flake by this frame's delta unless something moved it in this frame already.
    void Update() override;

    float RotationSpeed() const { return m_rotationSpeed; }
    Vec3 Speed() const { return m_speed; }

private:
    // Moves the spin on by dt and gives the node's world rotation for it.
    Quat Turn(float dt);

    float m_rotationSpeed = 0.0f;  // degrees per second about the node's z axis
    // The turn about z the flake was last given, in [0, 360): kept rather than read back from the
    // node's rotation, which would cost three arc functions per flake and frame.
    float m_spin = 0.0f;
    Vec3 m_speed{};  // world units per second
    // The world frame in which the flake last moved, so that it moves once a frame whoever moves it.
    std::int64_t m_movedInFrame = -1;
};

}  // namespace tumbler
