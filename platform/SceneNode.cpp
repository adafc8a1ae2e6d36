/*
 * Maintains the scene tree and works out world transforms lazily. Local setters store their values
 * and mark the subtree dirty through LocalPlacementChanged; the const getters rebuild what they
 * need on demand, parents first. World setters convert into the parent's space and then use the
 * local ones. SetParent relinks the node, then refreshes its caches, components and active state
 * in that order.
 */
#include "platform/SceneNode.h"

#include <algorithm>

#include "platform/World.h"

namespace tumbler {

SceneNode::~SceneNode() = default;

void SceneNode::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void SceneNode::UpdateActiveInHierarchy() {
    // The parent's effective flag already covers everything above it, so one step up is enough.
    // Under an inactive parent, SetActive(true) stores the flag but changes nothing else yet.
    bool now = activeSelf_ && !destroyed_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    world_->RefreshSubtree(*this);
}

bool SceneNode::SetParent(SceneNode* parent, bool keepWorld) {
    if (parent == parent_)
        return true;
    // Such a parent would close a loop, and upward walks like LossyScale would never end.
    if (parent != nullptr && (parent == this || parent->IsDescendantOf(*this)))
        return false;
    // Read while the old parent still applies. Rotation also leaves this node clean, so the
    // MarkDirty further down does not stop early and reaches the whole subtree.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();

    if (parent_ != nullptr)
        ++parent_->childLayoutVersion_;
    // Detach finds the old sibling list through parent_, so it has to run before the new parent is
    // stored.
    Detach();
    parent_ = parent;
    if (parent != nullptr)
        ++parent->childLayoutVersion_;
    if (parent != nullptr) {
        parent->children_.push_back(this);
    } else {
        world_->roots_.push_back(this);
    }
    MarkDirty();
    // The hooks run with this node's world current and before the world placement is restored:
    // they see the old local values under the new parent.
    World::Scope current(*world_);
    for (auto& c : components_)
        c->OnParentChanged();
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent != nullptr ? parent->LossyScale() : Vec3::One();
        // A world scale of 6 under a parent scale of 2 gives a local 3. Under a parent scale of 0
        // no local value could restore it, so 0 is used instead of dividing.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    UpdateActiveInHierarchy();
    return true;
}

void SceneNode::Detach() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        // Relies on the node being in its parent's list; the order of the remaining siblings is
        // kept.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_ = nullptr;
    } else {
        world_->RemoveRoot(*this);
    }
}

int SceneNode::SiblingIndex() const {
    const auto& list = parent_ != nullptr ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

SceneNode* SceneNode::FindChild(std::string_view name) const {
    for (SceneNode* c : children_) {
        if (c->name_ == name)
            return c;
    }
    return nullptr;
}

SceneNode* SceneNode::FindDescendant(std::string_view name) const {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct second child.
    for (SceneNode* c : children_) {
        if (c->name_ == name)
            return c;
        if (SceneNode* d = c->FindDescendant(name))
            return d;
    }
    return nullptr;
}

bool SceneNode::IsDescendantOf(const SceneNode& ancestor) const {
    for (const SceneNode* p = parent_; p != nullptr; p = p->parent_) {
        if (p == &ancestor)
            return true;
    }
    return false;
}

void SceneNode::MarkDirty() {
    // A dirty node's descendants are all dirty already, so the walk stops there.
    if (dirty_)
        return;
    dirty_ = true;
    rotationDirty_ = true;
    inverseDirty_ = true;
    // Counts changes from clean to dirty: two moves with no LocalToWorld between them raise it by
    // one.
    ++transformVersion_;
    for (SceneNode* c : children_)
        c->MarkDirty();
}

void SceneNode::LocalPlacementChanged() {
    // Unlike transformVersion_, this and the parent's counter move on even when the node is
    // already dirty.
    ++localPlacementVersion_;
    if (parent_ != nullptr)
        ++parent_->childLayoutVersion_;
    MarkDirty();
}

void SceneNode::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    LocalPlacementChanged();
}

void SceneNode::SetLocalRotation(const Quat& r) {
    localRotation_ = r;
    LocalPlacementChanged();
}

void SceneNode::SetLocalScale(Vec3 s) {
    localScale_ = s;
    LocalPlacementChanged();
}

void SceneNode::SetLocalPlacement(Vec3 position, const Quat& rotation, Vec3 scale) {
    localPosition_ = position;
    localRotation_ = rotation;
    localScale_ = scale;
    LocalPlacementChanged();
}

const Mat4& SceneNode::LocalToWorld() const {
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        // The recursion cleans the parents first, so a clean node has only clean ancestors.
        // MarkDirty depends on this when it stops at a dirty node.
        localToWorld_ = parent_ != nullptr ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return localToWorld_;
}

const Mat4& SceneNode::WorldToLocal() const {
    const Mat4& m = LocalToWorld();
    if (inverseDirty_) {
        worldToLocal_ = m.InverseAffine();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

Vec3 SceneNode::Position() const {
    if (dirty_) {
        // Without working out the rest of the matrix.
        if (parent_ == nullptr)
            return localPosition_;
        return parent_->LocalToWorld().ChildOrigin(localPosition_);
    }
    const Mat4& m = LocalToWorld();
    return {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
}

void SceneNode::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

Quat SceneNode::Rotation() const {
    // The matrix first: a clean rotation implies a clean matrix, so the next move marks both again.
    LocalToWorld();
    if (rotationDirty_) {
        // Built from the quaternions rather than the matrix, so scale does not enter; normalizing
        // keeps rounding errors from growing down the chain.
        worldRotation_ =
            parent_ != nullptr ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

void SceneNode::SetRotation(const Quat& r) {
    // World rotation is parent times local, so local is the parent's inverse times r.
    SetLocalRotation(parent_ != nullptr ? (parent_->Rotation().Inverse() * r).Normalized() : r);
}

Vec3 SceneNode::LossyScale() const {
    Vec3 s = localScale_;
    for (const SceneNode* p = parent_; p != nullptr; p = p->parent_)
        s = Scale(s, p->localScale_);
    return s;
}

void SceneNode::Attach(std::unique_ptr<Component> c, std::uint8_t hooks) {
    // Node and hooks are set and the component is in the list before OnAttach, which can therefore
    // already reach its node and siblings; the world registers it only afterwards. The reference
    // stays valid because moving the unique_ptr does not move the object.
    c->node_ = this;
    c->hooks_ = hooks;
    Component& ref = *c;
    components_.push_back(std::move(c));
    ref.OnAttach();
    world_->Register(ref);
}

}  // namespace tumbler
