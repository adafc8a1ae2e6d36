#pragma once
// A triangle mesh that ray casts can hit, placed by its node's world transform. Several colliders may
// share one mesh (the bits of a slice share their template's). The collider takes part in casts while
// it is enabled and its node is active in the hierarchy.

#include <cstdint>
#include <memory>

#include "platform/Component.h"
#include "platform/Mesh.h"

namespace tumbler {

class MeshCollider;
class Physics;

// A collider's mesh: reads as the shared pointer it holds; giving the collider another mesh tells
// the physics, which keeps boxes made from it. A copy is a plain pointer again, tied to no collider.
class ColliderMesh {
public:
    ColliderMesh() = default;
    ColliderMesh(std::shared_ptr<Mesh> m) : mesh_(std::move(m)) {}  // NOLINT: reads as a pointer
    ColliderMesh(const ColliderMesh& o) : mesh_(o.mesh_) {}
    ColliderMesh& operator=(std::shared_ptr<Mesh> m);
    ColliderMesh& operator=(const ColliderMesh& o) { return *this = o.mesh_; }

    Mesh* get() const { return mesh_.get(); }
    Mesh* operator->() const { return mesh_.get(); }
    Mesh& operator*() const { return *mesh_; }
    explicit operator bool() const { return mesh_ != nullptr; }
    operator const std::shared_ptr<Mesh>&() const { return mesh_; }  // NOLINT: reads as a pointer
    friend bool operator==(const ColliderMesh& a, const ColliderMesh& b) { return a.mesh_ == b.mesh_; }
    friend bool operator==(const ColliderMesh& a, const std::shared_ptr<Mesh>& b) { return a.mesh_ == b; }

private:
    friend class MeshCollider;
    std::shared_ptr<Mesh> mesh_;
    MeshCollider* owner_ = nullptr;
};

class MeshCollider : public Component {
public:
    TUMBLER_CLONABLE(MeshCollider)

    ColliderMesh mesh;

    MeshCollider() { mesh.owner_ = this; }
    explicit MeshCollider(std::shared_ptr<Mesh> m) : mesh(std::move(m)) { mesh.owner_ = this; }
    // A clone shares the mesh and registers itself when it comes alive.
    MeshCollider(const MeshCollider& o) : Component(o), mesh(o.mesh) { mesh.owner_ = this; }

    bool IsRegistered() const { return physicsIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnParentChanged() override;

private:
    friend class ColliderMesh;
    friend class Physics;
    void MeshChanged();
    Physics* physics_ = nullptr;
    std::int32_t physicsIndex_ = -1;  // slot in the physics list while registered
};

}  // namespace tumbler
