#pragma once
// A triangle mesh that ray casts can hit, placed by its node's world transform. Several colliders may
// share one mesh (the bits of a slice share their template's). The collider takes part in casts while
// it is enabled and its node is active in the hierarchy.

#include <cstdint>
#include <memory>

#include "platform/Component.h"
#include "platform/Mesh.h"

namespace tumbler {

class Physics;

class MeshCollider : public Component {
public:
    TUMBLER_CLONABLE(MeshCollider)

    std::shared_ptr<Mesh> mesh;

    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
    // A clone shares the mesh and registers itself when it comes alive.
    MeshCollider(const MeshCollider& o) : Component(o), mesh(o.mesh) {}

    bool IsRegistered() const { return physicsIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnParentChanged() override;

private:
    friend class Physics;
    Physics* physics_ = nullptr;
    std::int32_t physicsIndex_ = -1;  // slot in the physics list while registered
};

}  // namespace tumbler
