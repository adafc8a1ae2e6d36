#pragma once
// A node of the scene: name, active flag, render layer, placement relative to its parent, ordered
// children and components. Nodes are made, cloned and destroyed through their World, which owns them.
// World placement is derived from the parents and cached until something above it moves.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "platform/Mat4.h"

namespace tumbler {

class World;

class SceneNode {
public:
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;
    ~SceneNode();

    World& GetWorld() const { return *world_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    // Hierarchy
    SceneNode* Parent() const { return parent_; }
    // keepWorld: the node stays where it is in the world; otherwise its local values are kept.
    // A parent inside the node's own subtree is refused.
    bool SetParent(SceneNode* parent, bool keepWorld = true);
    const std::vector<SceneNode*>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    // Room for this many children, so that adopting them during play allocates nothing.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    SceneNode& Child(std::size_t i) const { return *children_[i]; }
    int SiblingIndex() const;
    SceneNode* FindChild(std::string_view name) const;       // direct children, first match
    SceneNode* FindDescendant(std::string_view name) const;  // depth first, first match
    bool IsDescendantOf(const SceneNode& ancestor) const;

    // Local placement
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& r);
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    // All three at once: one change of placement, as the three setters one after the other give.
    void SetLocalPlacement(Vec3 position, const Quat& rotation, Vec3 scale);

    // World placement
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(const Quat& r);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    // World scale as the product of the scales up the chain (exact without skewing rotations).
    Vec3 LossyScale() const;
    // Moves on each time the world transform may have changed, so that a cache of something placed by
    // it (a collider's world box) can tell whether it still holds.
    std::uint32_t TransformVersion() const { return transformVersion_; }
    // Moves on each time a child's local placement changes or a child comes or goes, so that a cache
    // of something built from the children's placements inside this node (the physics' box around a
    // slice's bits) can tell whether it still holds while this node itself moves.
    std::uint32_t ChildLayoutVersion() const { return childLayoutVersion_; }
    // Moves on each time this node's own local placement changes, however its parents move (a slice
    // in a turning tower keeps it).
    std::uint32_t LocalPlacementVersion() const { return localPlacementVersion_; }
    const Mat4& LocalToWorld() const;
    // Kept until the node moves: every SetPosition of a child works through it.
    const Mat4& WorldToLocal() const;
    Vec3 TransformPoint(Vec3 p) const { return LocalToWorld().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocal().MultiplyPoint(p); }
    Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }

    // Components
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), HooksOf<T>());
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if constexpr (std::is_final_v<T>) {
                // Nothing derives from T: the exact type tells, without a walk up the class tree.
                // Named first: typeid evaluates its operand, and clang warns of the call in *c.
                const Component& component = *c;
                if (typeid(component) == typeid(T) && !c->IsDestroyed())
                    return static_cast<T*>(c.get());
            } else {
                if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyed())
                    return t;
            }
        }
        return nullptr;
    }
    // This node first, then its descendants depth first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (SceneNode* child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyed())
                out.push_back(t);
        }
        for (SceneNode* child : children_)
            child->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    SceneNode(World& world, std::string_view name) : world_(&world), name_(name) {}

    void Attach(std::unique_ptr<Component> c, std::uint8_t hooks);
    void MarkDirty();
    void LocalPlacementChanged();
    void UpdateActiveInHierarchy();
    void Detach();

    World* world_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    SceneNode* parent_ = nullptr;
    std::vector<SceneNode*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t storeIndex_ = 0;  // position in the world's node store

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::One();
    mutable Mat4 localToWorld_;
    // Worked out on first read after a move: most nodes that move every frame (a turning tower's
    // bits) are never asked for their world rotation.
    mutable Quat worldRotation_;
    mutable bool dirty_ = true;
    mutable bool rotationDirty_ = true;  // only while dirty_ is, or the rotation was not read since
    mutable Mat4 worldToLocal_;
    mutable bool inverseDirty_ = true;  // likewise
    std::uint32_t transformVersion_ = 0;
    std::uint32_t childLayoutVersion_ = 0;
    std::uint32_t localPlacementVersion_ = 0;
};

}  // namespace tumbler
