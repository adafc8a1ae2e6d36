#include "platform/MeshCollider.h"

#include "platform/Physics.h"
#include "platform/World.h"

namespace tumbler {

void MeshCollider::OnEnable() {
    if (physics_ == nullptr)
        physics_ = &GetWorld().Service<Physics>();
    physics_->Register(*this);
}

void MeshCollider::OnDisable() {
    if (physics_ != nullptr)
        physics_->Unregister(*this);
}

// The world's teardown destroys components without disabling them first.
void MeshCollider::OnDestroy() {
    if (physics_ != nullptr)
        physics_->Unregister(*this);
}

ColliderMesh& ColliderMesh::operator=(std::shared_ptr<Mesh> m) {
    const bool changed = m != mesh_;
    mesh_ = std::move(m);
    if (changed && owner_ != nullptr)
        owner_->MeshChanged();
    return *this;
}

void MeshCollider::MeshChanged() {
    if (physics_ != nullptr)
        physics_->Regroup(*this);
}

// The physics groups colliders by their node's parent.
void MeshCollider::OnParentChanged() {
    if (physics_ != nullptr)
        physics_->Regroup(*this);
}

}  // namespace tumbler
