#include "platform/SceneNode.h"

#include <algorithm>

#include "platform/World.h"

namespace tumbler {

SceneNode::~SceneNode() = default;

void SceneNode::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void SceneNode::UpdateActiveInHierarchy() {
    bool now = activeSelf_ && !destroyed_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->RefreshSubtree(*this);
}

bool SceneNode::SetParent(SceneNode* parent, bool keepWorld) {
    if (parent == parent_) return true;
    if (parent != nullptr && (parent == this || parent->IsDescendantOf(*this))) return false;
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();

    Detach();
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(this);
    } else {
        world_->roots_.push_back(this);
    }
    MarkDirty();
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent != nullptr ? parent->LossyScale() : Vec3::One();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    UpdateActiveInHierarchy();
    return true;
}

void SceneNode::Detach() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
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
        if (c->name_ == name) return c;
    }
    return nullptr;
}

SceneNode* SceneNode::FindDescendant(std::string_view name) const {
    for (SceneNode* c : children_) {
        if (c->name_ == name) return c;
        if (SceneNode* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

bool SceneNode::IsDescendantOf(const SceneNode& ancestor) const {
    for (const SceneNode* p = parent_; p != nullptr; p = p->parent_) {
        if (p == &ancestor) return true;
    }
    return false;
}

void SceneNode::MarkDirty() {
    // A dirty node's descendants are all dirty already, so the walk stops there.
    if (dirty_) return;
    dirty_ = true;
    ++transformVersion_;
    for (SceneNode* c : children_) c->MarkDirty();
}

void SceneNode::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void SceneNode::SetLocalRotation(const Quat& r) {
    localRotation_ = r;
    MarkDirty();
}

void SceneNode::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& SceneNode::LocalToWorld() const {
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        if (parent_ != nullptr) {
            localToWorld_ = parent_->LocalToWorld() * local;
            worldRotation_ = (parent_->Rotation() * localRotation_).Normalized();
        } else {
            localToWorld_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return localToWorld_;
}

Vec3 SceneNode::Position() const {
    const Mat4& m = LocalToWorld();
    return {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
}

void SceneNode::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

Quat SceneNode::Rotation() const {
    LocalToWorld();
    return worldRotation_;
}

void SceneNode::SetRotation(const Quat& r) {
    SetLocalRotation(parent_ != nullptr ? (parent_->Rotation().Inverse() * r).Normalized() : r);
}

Vec3 SceneNode::LossyScale() const {
    Vec3 s = localScale_;
    for (const SceneNode* p = parent_; p != nullptr; p = p->parent_) s = Scale(s, p->localScale_);
    return s;
}

void SceneNode::Attach(std::unique_ptr<Component> c, std::uint8_t hooks) {
    c->node_ = this;
    c->hooks_ = hooks;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->Register(ref);
}

}  // namespace tumbler
