#include "tower/Particle.h"

#include <cmath>

#include "platform/Mathf.h"
#include "platform/Quat.h"
#include "platform/World.h"

namespace tumbler {

Quat Particle::Turn(float dt) {
    const float spin = m_spin + m_rotationSpeed * dt;
    // Mostly still within the turn: Repeat360 would give it back as it is.
    m_spin = spin >= 0.0f && spin < 360.0f ? spin : Repeat360(spin);
    // A turn about z alone: one sine and cosine rather than the three of a full Euler turn.
    const float half = m_spin * kDeg2Rad * 0.5f;
    return Quat{0.0f, 0.0f, std::sin(half), std::cos(half)};
}

Particle::ParentPlacement Particle::PlacementOf(const SceneNode& parent) {
    return {parent.LocalToWorld(), parent.WorldToLocal(), parent.Rotation().Inverse()};
}

void Particle::Update() {
    const FrameClock& clock = GetWorld().Clock();
    if (!MovedIn(clock.FrameCount()))
        Drift(clock.DeltaTime(), clock.FrameCount(), Node().Position());
}

void Particle::Drift(float dt) {
    Drift(dt, GetWorld().Clock().FrameCount(), Node().Position());
}

void Particle::Drift(float dt, std::int64_t frame, Vec3 at, const ParentPlacement* parent) {
    m_movedInFrame = frame;
    SceneNode& node = Node();
    // A flake that does not turn keeps whatever matrix it has: the world setters read it.
    if (parent == nullptr || m_rotationSpeed == 0.0f) {
        if (m_rotationSpeed != 0.0f)
            node.SetRotation(Turn(dt));
        node.SetPosition(at + m_speed * dt);
        return;
    }
    // The arithmetic of SetRotation and SetPosition with the parent's part done once; a turn leaves
    // the world position as it was.
    const Quat rotation = (parent->inverseRotation * Turn(dt)).Normalized();
    node.SetLocalPlacement(parent->toLocal.MultiplyPoint(at + m_speed * dt), rotation, node.LocalScale());
}

void Particle::Reset(float m_cameraY) {
    Random& rng = GetWorld().DecorRng();
    const float y = rng.Range(m_cameraY - 200.0f, m_cameraY - 400.0f);
    const float radius = rng.Range(50.0f, 100.0f);
    const float angle = rng.Range(0.0f, 360.0f);
    SceneNode& node = Node();
    node.SetPosition(RotateAboutY({radius, y, 0.0f}, angle));
    m_spin = rng.Range(0.0f, 360.0f);
    node.SetEulerAngles({0.0f, 0.0f, m_spin});
    m_rotationSpeed = rng.Range(-30.0f, 30.0f);
    const float sx = rng.Range(-1.0f, 1.0f);
    const float sy = rng.Range(-1.0f, 1.0f);
    const float sz = rng.Range(-1.0f, 1.0f);
    m_speed = {sx, sy, sz};
}

}  // namespace tumbler
