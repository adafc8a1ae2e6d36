/*
 * Drifts and turns a flake by its own speeds each frame. Both are zero until Reset draws them.
 */
#include "tower/Particle.h"

#include <cmath>

#include "platform/Mathf.h"
#include "platform/Quat.h"
#include "platform/World.h"

namespace tumbler {

void Particle::Update() {
    SceneNode& node = Node();
    const float dt = GetWorld().Clock().DeltaTime();
    // A flake without spin keeps the rotation it has, so one that was never reset stays as the
    // scene turned it.
    if (m_rotationSpeed != 0.0f) {
        m_spin = Repeat360(m_spin + m_rotationSpeed * dt);
        // A turn about z alone: one sine and cosine rather than the three of a full Euler turn.
        const float half = m_spin * kDeg2Rad * 0.5f;
        node.SetRotation(Quat{0.0f, 0.0f, std::sin(half), std::cos(half)});
    }
    node.SetPosition(node.Position() + m_speed * dt);
}

void Particle::Reset(float m_cameraY) {
    Random& rng = GetWorld().Rng();
    const float y = rng.Range(m_cameraY - 200.0f, m_cameraY - 400.0f);
    const float radius = rng.Range(50.0f, 100.0f);
    const float angle = rng.Range(0.0f, 360.0f);
    SceneNode& node = Node();
    // The point starts on the x axis and is swung around the tower, which keeps its height and
    // radius.
    node.SetPosition(RotateAboutY({radius, y, 0.0f}, angle));
    // The node gets the same angle that Update counts on from, so the first turn does not jump.
    m_spin = rng.Range(0.0f, 360.0f);
    node.SetEulerAngles({0.0f, 0.0f, m_spin});
    m_rotationSpeed = rng.Range(-30.0f, 30.0f);
    const float sx = rng.Range(-1.0f, 1.0f);
    const float sy = rng.Range(-1.0f, 1.0f);
    const float sz = rng.Range(-1.0f, 1.0f);
    m_speed = {sx, sy, sz};
}

}  // namespace tumbler
