#pragma once
// The world's physics settings and ray casts against its mesh colliders. Colliders register
// themselves while they are enabled on an active node, so a cast only walks live ones.

#include <cstdint>
#include <vector>

#include "platform/Vector.h"
#include "platform/WorldService.h"

namespace tumbler {

class MeshCollider;
class World;

struct RaycastHit {
    Vec3 point{};
    // Unit face normal in world space, turned towards the side the ray came from.
    Vec3 normal{};
    float distance = 0.0f;
    MeshCollider* collider = nullptr;
};

class Physics : public WorldService {
public:
    static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

    explicit Physics(World& world);

    Vec3 Gravity() const { return gravity_; }
    // A non-finite vector is refused (and logged): it would poison every body that reads it.
    void SetGravity(Vec3 gravity);

    // The nearest hit within maxDistance (world units along the normalised direction; infinity is
    // fine) among registered colliders. Only front faces count (corners clockwise seen from the front), so a ray
    // that starts inside a closed mesh leaves it unseen. Returns false, leaving hit
    // alone, on a miss, on a zero or non-finite direction and on a negative or NaN distance.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const;

    std::size_t ColliderCount() const { return colliders_.size(); }
    // Room for this many live colliders, so that colliders coming alive during play allocate nothing.
    void Reserve(std::size_t colliders) { colliders_.reserve(colliders); }

private:
    friend class MeshCollider;
    void Register(MeshCollider& collider);
    void Unregister(MeshCollider& collider);

    World& world_;
    Vec3 gravity_ = kDefaultGravity;
    std::vector<MeshCollider*> colliders_;  // unordered; each collider knows its slot
};

}  // namespace tumbler
