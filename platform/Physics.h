#pragma once
// The world's physics settings and ray casts against its mesh colliders. Colliders register
// themselves while they are enabled on an active node, so a cast only walks live ones.

#include <cstdint>
#include <vector>

#include "platform/Mat4.h"
#include "platform/Vector.h"
#include "platform/WorldService.h"

namespace tumbler {

class Mesh;
class SceneNode;
struct SlabRay;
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
    // fine) among registered colliders. Only front faces count (corners clockwise seen from the front), so a
    // ray that starts inside a closed mesh leaves it unseen. Returns false, leaving hit alone, on a miss, on
    // a zero or non-finite direction and on a negative or NaN distance.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const;

    std::size_t ColliderCount() const { return colliders_.size(); }
    // Room for this many live colliders, so that colliders coming alive during play allocate nothing.
    void Reserve(std::size_t colliders);

private:
    friend class MeshCollider;
    void Register(MeshCollider& collider);
    void Unregister(MeshCollider& collider);
    // The collider's node has another parent, or the collider another mesh.
    void Regroup(MeshCollider& collider);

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
    const WorldBounds& BoundsOf(std::size_t slot) const;

    // Colliders whose nodes share a parent (the bits of a slice) are grouped: a cast takes the ray
    // into the parent's space once, tests one box around the whole group there, and only for a group
    // it enters tests each member's box in that space, so that it works out world placements only
    // for the few colliders under the ray, however many there are and however the tower turns. The
    // boxes in the parent's space hold while the children keep their local placements and meshes.
    // Colliders on root nodes stay loose and are tested one by one.
    struct Group {
        const SceneNode* parent = nullptr;
        std::int32_t first = -1;  // slot of the first member; members are linked through links_
        std::uint32_t members = 0;
        bool stale = true;  // the boxes below must be worked out anew
        bool castable = false;
        bool invertible = false;
        bool inverted = false;             // inverse worked out at least once
        std::uint32_t layout = 0;          // the parent's child layout version the boxes were made at
        std::uint32_t transform = 0;       // the parent's transform version of the inverse
        const Mesh* sharedMesh = nullptr;  // the one mesh all members use, if they do
        std::uint32_t meshPositions = 0, meshTriangles = 0;
        Mat4 inverse;
        Vec3 center{}, extents{};  // around every member, in the parent's space
        // That box around, in the world: what a cast tests first, without taking its ray anywhere.
        Vec3 worldCenter{}, worldExtents{};
        // For a parent that has a parent itself (a slice in the turning tower): the box around the
        // members in the grandparent's space, kept while the parent keeps its local placement there
        // and the boxes above hold. A cast takes its ray into the grandparent's space once and tests
        // every such group there, so a turning tower costs no world placement, inverse or world box
        // per slice and frame: only the groups the ray enters work out their inverse.
        bool framed = false;      // the box below holds for the placement beside it
        std::uint32_t boxes = 0;  // moves on each time the boxes above are made anew
        std::uint32_t framedBoxes = 0;
        std::uint32_t worldBoxes = 0;  // the boxes the world box was made from
        Vec3 framedPosition{}, framedScale{};
        Quat framedRotation{};
        std::uint32_t framedPlacement = 0;  // the parent's placement version it was last compared at
        Vec3 frameCenter{}, frameExtents{};
        // For a group whose members move every frame (the pieces of a slice flying apart): a loose
        // world box around them, a sphere per member, made without the members' matrices. A cast
        // that misses it skips the group, so the exact boxes are made only when a ray can reach
        // the pieces. It holds while the layout, the parent's placement and the meshes stay.
        bool coarse = false;
        std::uint32_t coarseLayout = 0, coarseTransform = 0, coarseMeshes = 0;
        bool coarseCastable = false;
        const Mesh* coarseMesh = nullptr;  // the one mesh all members use, if they do
        Vec3 coarseCenter{}, coarseExtents{};
    };
    struct Link {
        std::int32_t group = -1;  // -1: loose
        std::int32_t prev = -1, next = -1;
        // The member's box in the parent's space, and what it was made from.
        const Mesh* mesh = nullptr;
        std::uint32_t positions = 0, triangles = 0;
        Vec3 center{}, extents{};
        // The distance of the mesh's farthest box corner from its origin, for the loose box.
        const Mesh* reachMesh = nullptr;
        std::uint32_t reachPositions = 0;
        float reach = 0.0f;
    };
    // Links a registered collider into the group of its node's parent (or leaves it loose).
    void Join(std::size_t slot);
    void Leave(std::size_t slot);
    // Brings a group's inverse and boxes up to date; false when it cannot be cast against as a group.
    bool Refresh(Group& g) const;
    // The boxes in the parent's space alone; true when they were made anew.
    bool RefreshBoxes(Group& g) const;
    // False when the ray cannot reach any member of a group whose exact boxes are out of date.
    bool CoarseReach(Group& g, const SlabRay& worldRay, float limit) const;
    // The mesh versions of a group's members, added up: they only ever grow.
    std::uint32_t MeshStamp(const Group& g) const;
    // The box in the grandparent's space, from the parent's local placement.
    void RefreshFramed(Group& g) const;
    // The parent has not been placed anew since its placement was last compared, so the box holds
    // without comparing it again (a turning tower moves none of its slices).
    static bool FramedHolds(const Group& g);
    // The parent's inverse and the world box, when the parent moved or the boxes were made anew.
    bool RefreshInverse(Group& g) const;
    std::int32_t& HeadOf(std::int32_t group) {
        return group >= 0 ? groups_[static_cast<std::size_t>(group)].first : looseFirst_;
    }
    // The state of one cast: the ray and the best hit so far.
    struct Cast;
    // Tries one collider exactly as a lone one: its world box, its local box, its triangles.
    void TryCollider(std::size_t slot, Cast& cast) const;

    mutable std::vector<WorldBounds> bounds_;
    mutable std::vector<Link> links_;  // same slots as colliders_
    mutable std::vector<Group> groups_;
    std::int32_t looseFirst_ = -1;  // colliders on root nodes, linked like a group's members
    struct GroupCandidate {
        float enter;
        std::int32_t index;  // >= 0: a group; < 0: the loose collider of slot -1 - index
    };
    mutable std::vector<GroupCandidate> candidates_;
};

}  // namespace tumbler
