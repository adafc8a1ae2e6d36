/*
 * Moves a thrown piece in fixed steps: position first with the current velocity, then spin, size,
 * and last the gravity added to the velocity. SaveState has to run before Reset, which restores
 * the saved local pose. Setup takes the piece's present world height as the top of its flight, so
 * it must follow the placement.
 */
#include "tower/BreakableBit.h"

#include "platform/Physics.h"
#include "platform/World.h"

namespace tumbler {

namespace {

// 0 at from, 1 at to; 0 when the two are the same height.
float InverseLerp(float from, float to, float value) {
    return from != to ? Clamp01((value - from) / (to - from)) : 0.0f;
}

}  // namespace

void BreakableBit::Setup(Vec3 velocity, Vec3 rotation, float minY) {
    m_velocity = velocity;
    m_rotation = rotation;
    m_minY = minY;
    m_maxY = Node().Position().y;
    m_gravity = GetWorld().Service<Physics>().Gravity();
    SetEnabled(true);
}

void BreakableBit::SaveState() {
    const SceneNode& node = Node();
    m_localPosition = node.LocalPosition();
    m_localScale = node.LocalScale();
    m_localRotation = node.LocalRotation();
}

void BreakableBit::Reset() {
    SceneNode& node = Node();
    node.SetLocalPosition(m_localPosition);
    node.SetLocalScale(m_localScale);
    node.SetLocalRotation(m_localRotation);
    m_velocity = Vec3::Zero();
    m_gravity = Vec3::Zero();
    node.SetActive(true);
    SetEnabled(false);
}

void BreakableBit::FixedUpdate() {
    SceneNode& node = Node();
    const float dt = GetWorld().Clock().DeltaTime();
    node.SetPosition(node.Position() + m_velocity * dt);
    node.SetEulerAngles(node.EulerAngles() + m_rotation * dt);
    const float y = node.Position().y;
    // Without gravity a piece never comes down for good, so it is never taken away.
    if (y < m_minY && m_gravity != Vec3::Zero())
        node.SetActive(false);
    // The bounds run from top to bottom, so k grows as the piece falls: with top 10 and lowest 0,
    // height 2.5 gives k 0.75 and scale 0.25. Above the top it stays full size.
    const float k = InverseLerp(m_maxY, m_minY, y);
    node.SetLocalScale(Vec3::One() * (1.0f - k));
    m_velocity += m_gravity * dt;
}

}  // namespace tumbler
