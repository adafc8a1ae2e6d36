/*
 * Drives the life of a breakable object through one list of pieces, which Setup fills and the
 * other methods walk. Break launches the pieces and Update waits until none is active before
 * hiding the node.
 */
#include "tower/Breakable.h"

#include "platform/MeshCollider.h"
#include "platform/World.h"
#include "tower/BreakableBit.h"

namespace tumbler {

void Breakable::Setup() {
    m_children.clear();
    for (SceneNode* child : Node().Children()) {
        // A second set-up reuses the pieces of the first rather than stacking a second on each.
        BreakableBit* bit = child->GetComponent<BreakableBit>();
        if (bit == nullptr)
            bit = &child->AddComponent<BreakableBit>();
        bit->SaveState();
        m_children.push_back(bit);
        bit->SetEnabled(false);
    }
    m_setUp = true;
}

void Breakable::Reset() {
    for (BreakableBit* bit : m_children)
        bit->Reset();
    Node().SetActive(true);
    SetColliderEnabled(true);
}

void Breakable::Break(Vec3 breakPosition, float force) {
    Random& rng = GetWorld().DecorRng();
    // The pieces' floor moves with the object: broken at height -5, it is -30.
    const float minY = Node().Position().y - 25.0f;
    for (BreakableBit* bit : m_children) {
        const Vec3 away = (bit->Node().Position() - breakPosition).Normalized();
        // At force 1 the outward 50 outweighs the random part of at most 25, so pieces still fly
        // outwards.
        const Vec3 velocity = (away * 50.0f + rng.InsideUnitSphere() * 25.0f) * force;
        const Vec3 spin = rng.OnUnitSphere() * 90.0f;
        bit->Setup(velocity, spin, minY);
        bit->SetEnabled(true);
    }
    SetColliderEnabled(false);
}

void Breakable::Update() {
    // Before Setup the list is empty, and the loop below would let the node be hidden at once.
    if (!m_setUp)
        return;
    for (const BreakableBit* bit : m_children) {
        if (bit->Node().ActiveInHierarchy())
            return;
    }
    Node().SetActive(false);
}

void Breakable::SetColliderEnabled(bool enabled) {
    if (auto* collider = Node().GetComponent<MeshCollider>())
        collider->SetEnabled(enabled);
}

}  // namespace tumbler
