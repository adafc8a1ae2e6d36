#pragma once
// The world's physics settings and ray casts against its mesh colliders. Colliders register
// themselves while they are enabled on an active node, so a cast only walks live ones.

#include <cstdint>
#include <vector>

#include "platform/Vector.h"
#include "platform/WorldService.h"

namespace tumbler {

class Mesh;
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
    void Reserve(std::size_t colliders);

private:
    friend class MeshCollider;
    void Register(MeshCollider& collider);
    void Unregister(MeshCollider& collider);

    World& world_;
    Vec3 gravity_ = kDefaultGravity;
    std::vector<MeshCollider*> colliders_;  // unordered; each collider knows its slot
    // Each collider's world box, kept beside it (same slot) until its mesh or its node's placement
    // changes: of the many casts a frame makes, only the first after a move works the boxes out.
    struct WorldBounds {
        const Mesh* mesh = nullptr;  // none: not worked out yet
        std::uint32_t positions = 0;
        std::uint32_t triangles = 0;
        std::uint32_t transform = 0;
        bool castable = false;  // the mesh has a triangle
        Vec3 center{}, extents{};
    };
    // The colliders a cast's ray enters the box of, and where: scratch of Raycast, kept between casts.
    struct Candidate {
        float enter;
        std::size_t index;
    };
    const WorldBounds& BoundsOf(std::size_t slot) const;

    mutable std::vector<WorldBounds> bounds_;
    mutable std::vector<Candidate> candidates_;
};

}  // namespace tumbler
