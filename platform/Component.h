#pragma once
// The base of everything that lives on a scene node. The world calls the hooks:
//   OnAttach      once, when the component is put on its node (its world is known), before anything
//                 else; for components that take up their world's instance slot at construction
//   OnCreate      the creation step: once, as soon as the node is active in the hierarchy
//   OnEnable      each time the component becomes enabled on a node active in the hierarchy
//   OnDisable     each time that stops being so (also just before destruction)
//   OnFirstFrame  once, at the start of the first frame the component is live, before any update
//   FixedUpdate   once per fixed physics step; Update once per frame; LateUpdate after all updates
//   OnDestroy     at the end of the frame in which the component or its node was destroyed
// The hooks are public so the world can tell at compile time which ones a type overrides; only the
// world calls them.

#include <cstdint>
#include <memory>

#include "platform/Routine.h"

namespace tumbler {

class SceneNode;
class World;
class CloneMap;

class Component {
public:
    Component() = default;
    // Copies make clones: the editor-set fields travel, the runtime state does not.
    Component(const Component& other) : enabled_(other.enabled_), hooks_(other.hooks_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneNode& Node() const { return *node_; }
    World& GetWorld() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, created and on a node active in the hierarchy: the state in which it gets updates.
    bool IsActiveAndEnabled() const { return live_; }
    bool IsDestroyed() const { return destroyed_; }

    virtual void OnAttach() {}
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    // At the start of a frame, after the first-frame hooks and before the fixed steps.
    virtual void FrameStart() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // The node was given another parent (components that index nodes by their parent follow it).
    virtual void OnParentChanged() {}

    // Cloning support: clonable components return a copy (see TUMBLER_CLONABLE) and point their
    // references into the cloned tree in RemapReferences.
    virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }
    virtual void RemapReferences(const CloneMap&) {}

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    enum Hook : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kFrameStart = 8 };

private:
    friend class World;
    friend class SceneNode;

    SceneNode* node_ = nullptr;
    bool enabled_ = true;
    std::uint8_t hooks_ = 0;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyed_ = false;
    bool registered_ = false;
};

// Which per-step hooks a component type overrides, so the world calls only those.
template <class T>
constexpr std::uint8_t HooksOf() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        m |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        m |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        m |= Component::kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FrameStart), void (Component::*)()>)
        m |= Component::kFrameStart;
    return m;
}

}  // namespace tumbler

// Makes a component clonable by copy construction. Place inside the class body.
#define TUMBLER_CLONABLE(Type)                                              \
    std::unique_ptr<::tumbler::Component> CloneComponent() const override { \
        return std::make_unique<Type>(*this);                               \
    }
