#pragma once
// The one component of a kind in a world, behind the design's static instance fields
// (EasyStats::Instance(), EasyGameCamera::Instance, ...): each world has a slot of its own, so a
// component of one world is never another world's instance.

#include "platform/World.h"
#include "platform/WorldService.h"

namespace tumbler {

template <class T>
class InstanceSlot : public WorldService {
public:
    explicit InstanceSlot(World&) {}

    // The slot of the world whose code runs now (see World::Current).
    static InstanceSlot& Current() { return World::Current().Service<InstanceSlot>(); }
    static InstanceSlot& Of(World& world) { return world.Service<InstanceSlot>(); }

    // Empties the slot if it holds this component (a later one may have taken it).
    void Release(const T* component) {
        if (instance == component)
            instance = nullptr;
    }

    T* instance = nullptr;
};

}  // namespace tumbler
