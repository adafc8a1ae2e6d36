#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/Mat4.h"
#include "platform/MeshCollider.h"
#include "platform/World.h"

namespace tumbler {

// A ray prepared for slab tests: the reciprocal direction is worked out once per cast, and an axis
// the ray runs parallel to is flagged, so no slab ever computes 0 x infinity.
struct SlabRay {
    Vec3 o, inv;
    bool flat[3];
    SlabRay() = default;
    SlabRay(Vec3 origin, Vec3 d) : o(origin) {
        auto prep = [](float da, bool& flatAxis) {
            flatAxis = std::fabs(da) < 1e-12f;
            return flatAxis ? 0.0f : 1.0f / da;
        };
        inv = {prep(d.x, flat[0]), prep(d.y, flat[1]), prep(d.z, flat[2])};
    }
};

namespace {

// Widens the box lo..hi to hold a..b; the first box of a group sets it.
void Include(Vec3& lo, Vec3& hi, const Vec3& a, const Vec3& b, bool first) {
    if (first) {
        lo = a;
        hi = b;
        return;
    }
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
}

// Barycentric slack, so a ray down the seam between two triangles (or two bits of a ring whose
// vertices went through different transforms) cannot slip through both.
constexpr float kEdgeSlack = 1e-5f;

float Determinant3(const Mat4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

// True when the ray enters the box (centre, half extents) before limit, with where it enters (0 for
// a ray that starts inside). Padded a little so that flat meshes and hits on a face survive rounding.
[[gnu::always_inline]] inline bool RayHitsBox(const SlabRay& r, Vec3 center, Vec3 extents, float limit,
                                              float& enter) {
    float big = extents.x > extents.y ? extents.x : extents.y;
    big = big > extents.z ? big : extents.z;
    const float pad = 1e-4f * (1.0f + big);
    float tMin = 0.0f;
    float tMax = limit;
    auto slab = [&](float oa, float inv, bool flat, float ca, float ea) {
        float lo = ca - ea - pad, hi = ca + ea + pad;
        if (flat)
            return oa >= lo && oa <= hi;
        float t1 = (lo - oa) * inv, t2 = (hi - oa) * inv;
        if (t1 > t2)
            std::swap(t1, t2);
        tMin = t1 > tMin ? t1 : tMin;
        tMax = t2 < tMax ? t2 : tMax;
        return tMin <= tMax;
    };
    const bool hit = slab(r.o.x, r.inv.x, r.flat[0], center.x, extents.x) &&
                     slab(r.o.y, r.inv.y, r.flat[1], center.y, extents.y) &&
                     slab(r.o.z, r.inv.z, r.flat[2], center.z, extents.z);
    enter = tMin;
    return hit;
}

bool RayHitsBox(const SlabRay& r, Vec3 center, Vec3 extents, float limit) {
    float enter = 0.0f;
    return RayHitsBox(r, center, extents, limit, enter);
}

// The world-space box around a local box, through an affine matrix (written out: this runs for every
// collider of every cast).
void WorldBox(const Mat4& m, const Bounds& local, Vec3& center, Vec3& extents) {
    const auto& a = m.m;  // column-major
    Vec3 c = local.Center();
    Vec3 e = local.Extents();
    center = {a[0] * c.x + a[4] * c.y + a[8] * c.z + a[12], a[1] * c.x + a[5] * c.y + a[9] * c.z + a[13],
              a[2] * c.x + a[6] * c.y + a[10] * c.z + a[14]};
    extents = {std::fabs(a[0]) * e.x + std::fabs(a[4]) * e.y + std::fabs(a[8]) * e.z,
               std::fabs(a[1]) * e.x + std::fabs(a[5]) * e.y + std::fabs(a[9]) * e.z,
               std::fabs(a[2]) * e.x + std::fabs(a[6]) * e.y + std::fabs(a[10]) * e.z};
}

struct MeshHit {
    float t = 0.0f;
    Vec3 e1{}, e2{};  // local edges of the hit triangle, for its normal
};

// Moller-Trumbore over every triangle, in the mesh's local space. The local ray keeps the world ray's
// parameter (the map is affine), so t is the world distance for a unit world direction.
// Only front faces count, as in every engine's mesh colliders: a triangle's front is the side from
// which its corners run clockwise, so its front normal is cross(b - a, c - a) and a ray meets the
// front when the determinant below is positive. A ray that starts inside a closed mesh therefore
// passes out through its back faces: the ball, still inside the slice it has just smashed, sees the
// slice below. The test runs in the mesh's own space, so a mirrored node keeps its mesh's front as a
// mirrored picture of it would.
bool CastTriangles(const Mesh& mesh, Vec3 o, Vec3 d, float limit, MeshHit& out) {
    const auto& pos = mesh.Positions();
    const auto& tri = mesh.Triangles();
    const std::size_t nv = pos.size();
    bool found = false;
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        std::uint32_t a = tri[i], b = tri[i + 1], c = tri[i + 2];
        if (a >= nv || b >= nv || c >= nv)
            continue;
        Vec3 e1 = pos[b] - pos[a];
        Vec3 e2 = pos[c] - pos[a];
        Vec3 p = Cross(d, e2);
        float det = Dot(e1, p);
        if (!(det > 0.0f))
            continue;
        float inv = 1.0f / det;
        Vec3 s = o - pos[a];
        float u = Dot(s, p) * inv;
        if (!(u >= -kEdgeSlack && u <= 1.0f + kEdgeSlack))
            continue;
        Vec3 q = Cross(s, e1);
        float v = Dot(d, q) * inv;
        if (!(v >= -kEdgeSlack && u + v <= 1.0f + kEdgeSlack))
            continue;
        float t = Dot(e2, q) * inv;
        if (!(t >= 0.0f && t < limit))
            continue;
        limit = t;
        out = {t, e1, e2};
        found = true;
    }
    return found;
}

}  // namespace

Physics::Physics(World& world) : world_(world) {}

void Physics::SetGravity(Vec3 gravity) {
    if (!IsFinite(gravity)) {
        world_.Logger().Write("Physics: refused a non-finite gravity; keeping (" +
                              std::to_string(gravity_.x) + ", " + std::to_string(gravity_.y) + ", " +
                              std::to_string(gravity_.z) + ")");
        return;
    }
    gravity_ = gravity;
}

void Physics::Register(MeshCollider& collider) {
    if (collider.physicsIndex_ >= 0)
        return;
    collider.physicsIndex_ = static_cast<std::int32_t>(colliders_.size());
    colliders_.push_back(&collider);
    bounds_.emplace_back();
    links_.emplace_back();
    // A cast never grows its scratch lists, nor a new group the group list: they have room for
    // every collider there is.
    if (candidates_.capacity() < colliders_.capacity())
        candidates_.reserve(colliders_.capacity());
    if (groups_.capacity() < colliders_.capacity())
        groups_.reserve(colliders_.capacity());
    if (links_.capacity() < colliders_.capacity())
        links_.reserve(colliders_.capacity());
    Join(colliders_.size() - 1);
}

void Physics::Reserve(std::size_t colliders) {
    colliders_.reserve(colliders);
    bounds_.reserve(colliders_.capacity());
    links_.reserve(colliders_.capacity());
    groups_.reserve(colliders_.capacity());
    candidates_.reserve(colliders_.capacity());
}

void Physics::Join(std::size_t slot) {
    const SceneNode* parent = colliders_[slot]->Node().Parent();
    std::int32_t group = -1;
    if (parent != nullptr) {
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            if (groups_[g].parent == parent) {
                group = static_cast<std::int32_t>(g);
                break;
            }
        }
        if (group < 0) {
            group = static_cast<std::int32_t>(groups_.size());
            groups_.emplace_back();
            groups_.back().parent = parent;
        }
        Group& g = groups_[static_cast<std::size_t>(group)];
        ++g.members;
        g.stale = true;
        g.coarse = false;
    }
    std::int32_t& head = HeadOf(group);
    Link& l = links_[slot];
    l = Link{};
    l.group = group;
    l.next = head;
    if (head >= 0)
        links_[static_cast<std::size_t>(head)].prev = static_cast<std::int32_t>(slot);
    head = static_cast<std::int32_t>(slot);
}

void Physics::Leave(std::size_t slot) {
    const Link l = links_[slot];
    if (l.prev >= 0)
        links_[static_cast<std::size_t>(l.prev)].next = l.next;
    else
        HeadOf(l.group) = l.next;
    if (l.next >= 0)
        links_[static_cast<std::size_t>(l.next)].prev = l.prev;
    if (l.group < 0)
        return;
    const auto gi = static_cast<std::size_t>(l.group);
    Group& g = groups_[gi];
    g.stale = true;
    g.coarse = false;
    if (--g.members > 0)
        return;
    // The last member left: the group goes, the last group takes its place.
    if (gi + 1 != groups_.size()) {
        groups_[gi] = groups_.back();
        for (std::int32_t m = groups_[gi].first; m >= 0; m = links_[static_cast<std::size_t>(m)].next)
            links_[static_cast<std::size_t>(m)].group = l.group;
    }
    groups_.pop_back();
}

void Physics::Unregister(MeshCollider& collider) {
    if (collider.physicsIndex_ < 0)
        return;
    auto slot = static_cast<std::size_t>(collider.physicsIndex_);
    Leave(slot);
    // The last collider takes the freed slot, its links following it.
    const std::size_t lastSlot = colliders_.size() - 1;
    if (slot != lastSlot) {
        const Link moved = links_[lastSlot];
        if (moved.prev >= 0)
            links_[static_cast<std::size_t>(moved.prev)].next = static_cast<std::int32_t>(slot);
        else
            HeadOf(moved.group) = static_cast<std::int32_t>(slot);
        if (moved.next >= 0)
            links_[static_cast<std::size_t>(moved.next)].prev = static_cast<std::int32_t>(slot);
        links_[slot] = moved;
    }
    MeshCollider* last = colliders_.back();
    colliders_[slot] = last;
    bounds_[slot] = bounds_.back();
    last->physicsIndex_ = collider.physicsIndex_;
    colliders_.pop_back();
    bounds_.pop_back();
    links_.pop_back();
    collider.physicsIndex_ = -1;
}

void Physics::Regroup(MeshCollider& collider) {
    if (collider.physicsIndex_ < 0)
        return;
    const auto slot = static_cast<std::size_t>(collider.physicsIndex_);
    Leave(slot);
    Join(slot);
}

bool Physics::Refresh(Group& g) const {
    RefreshBoxes(g);
    return RefreshInverse(g);
}

inline bool Physics::FramedHolds(const Group& g) {
    return g.framed && g.framedBoxes == g.boxes && g.parent->LocalPlacementVersion() == g.framedPlacement;
}

void Physics::RefreshFramed(Group& g) const {
    const SceneNode& parent = *g.parent;
    if (FramedHolds(g))
        return;
    g.framedPlacement = parent.LocalPlacementVersion();
    const Vec3 p = parent.LocalPosition(), sc = parent.LocalScale();
    const Quat r = parent.LocalRotation();
    const bool same = g.framed && g.framedBoxes == g.boxes && p.x == g.framedPosition.x &&
                      p.y == g.framedPosition.y && p.z == g.framedPosition.z && sc.x == g.framedScale.x &&
                      sc.y == g.framedScale.y && sc.z == g.framedScale.z && r.x == g.framedRotation.x &&
                      r.y == g.framedRotation.y && r.z == g.framedRotation.z && r.w == g.framedRotation.w;
    if (same)
        return;
    WorldBox(Mat4::TRS(p, r, sc), Bounds{g.center - g.extents, g.center + g.extents}, g.frameCenter,
             g.frameExtents);
    g.framedPosition = p;
    g.framedScale = sc;
    g.framedRotation = r;
    g.framedBoxes = g.boxes;
    g.framed = true;
}

bool Physics::RefreshBoxes(Group& g) const {
    const SceneNode& parent = *g.parent;
    if (g.layout != parent.ChildLayoutVersion())
        g.stale = true;
    // A reshaped mesh makes the boxes stale: one look for a group whose members share their mesh
    // (a slice's bits), one per member otherwise. Another mesh given to a member regroups it.
    if (!g.stale && g.sharedMesh != nullptr) {
        g.stale = g.sharedMesh->Version().positions != g.meshPositions ||
                  g.sharedMesh->Version().triangles != g.meshTriangles;
    } else if (!g.stale) {
        for (std::int32_t m = g.first; m >= 0 && !g.stale; m = links_[static_cast<std::size_t>(m)].next) {
            const Link& l = links_[static_cast<std::size_t>(m)];
            g.stale = l.mesh != nullptr && (l.mesh->Version().positions != l.positions ||
                                            l.mesh->Version().triangles != l.triangles);
        }
    }
    const bool rebuild = g.stale;
    if (g.stale) {
        g.castable = false;
        g.sharedMesh = nullptr;
        bool shared = true;
        Vec3 lo{}, hi{};
        for (std::int32_t m = g.first; m >= 0; m = links_[static_cast<std::size_t>(m)].next) {
            Link& l = links_[static_cast<std::size_t>(m)];
            const MeshCollider& c = *colliders_[static_cast<std::size_t>(m)];
            const Mesh* mesh = c.mesh.get();
            l.mesh = mesh;
            if (m == g.first)
                g.sharedMesh = mesh;
            else if (mesh != g.sharedMesh)
                shared = false;
            if (mesh != nullptr) {
                l.positions = mesh->Version().positions;
                l.triangles = mesh->Version().triangles;
            }
            if (mesh == nullptr || mesh->Triangles().size() < 3) {
                l.extents = {-1.0f, -1.0f, -1.0f};  // nothing to hit
                continue;
            }
            const SceneNode& node = c.Node();
            const Mat4 local = Mat4::TRS(node.LocalPosition(), node.LocalRotation(), node.LocalScale());
            WorldBox(local, mesh->LocalBounds(), l.center, l.extents);
            const Vec3 a = l.center - l.extents, b = l.center + l.extents;
            Include(lo, hi, a, b, !g.castable);
            g.castable = true;
        }
        if (!shared)
            g.sharedMesh = nullptr;
        if (g.sharedMesh != nullptr) {
            g.meshPositions = g.sharedMesh->Version().positions;
            g.meshTriangles = g.sharedMesh->Version().triangles;
        }
        g.center = (lo + hi) * 0.5f;
        g.extents = (hi - lo) * 0.5f;
        g.layout = parent.ChildLayoutVersion();
        g.stale = false;
    }
    if (rebuild) {
        ++g.boxes;
        g.framed = false;
    }
    return rebuild;
}

std::uint32_t Physics::MeshStamp(const Group& g) const {
    std::uint32_t stamp = 0;
    for (std::int32_t m = g.first; m >= 0; m = links_[static_cast<std::size_t>(m)].next) {
        if (const Mesh* mesh = colliders_[static_cast<std::size_t>(m)]->mesh.get())
            stamp += mesh->Version().positions + mesh->Version().triangles;
    }
    return stamp;
}

bool Physics::CoarseReach(Group& g, const SlabRay& worldRay, float limit) const {
    const SceneNode& parent = *g.parent;
    // A member given another mesh is regrouped, which drops the box: only reshapes are looked for,
    // with one look when the members share their mesh.
    const bool holds = g.coarse && g.coarseLayout == parent.ChildLayoutVersion() &&
                       g.coarseTransform == parent.TransformVersion() &&
                       g.coarseMeshes == (g.coarseMesh != nullptr ? g.coarseMesh->Version().positions +
                                                                        g.coarseMesh->Version().triangles
                                                                  : MeshStamp(g));
    if (!holds) {
        const Mat4& toWorld = parent.LocalToWorld();
        // Whatever a member's turn, its mesh's box stays within the sphere around the member's
        // position whose radius is the farthest corner's distance times the largest scale. The
        // radius is widened by far more than the rounding of the exact boxes, so nothing the exact
        // boxes let through is left out here.
        g.coarseCastable = false;
        g.coarseMesh = colliders_[static_cast<std::size_t>(g.first)]->mesh.get();
        Vec3 lo{}, hi{};
        for (std::int32_t m = g.first; m >= 0; m = links_[static_cast<std::size_t>(m)].next) {
            const MeshCollider& c = *colliders_[static_cast<std::size_t>(m)];
            const Mesh* mesh = c.mesh.get();
            if (mesh != g.coarseMesh)
                g.coarseMesh = nullptr;
            if (mesh == nullptr || mesh->Triangles().size() < 3)
                continue;
            // Each member keeps its mesh's corner distance until the mesh is reshaped.
            Link& l = links_[static_cast<std::size_t>(m)];
            const std::uint32_t shape = mesh->Version().positions;
            if (mesh != l.reachMesh || shape != l.reachPositions) {
                const Bounds& lb = mesh->LocalBounds();
                l.reachMesh = mesh;
                l.reachPositions = shape;
                l.reach = lb.Center().Length() + lb.Extents().Length();
            }
            const Vec3 sc = c.Node().LocalScale();
            const float scale = std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
            const float r = l.reach * scale * 1.001f + 1e-4f;
            const SceneNode& node = c.Node();
            const Vec3 p = node.LocalPosition();
            const Vec3 a{p.x - r, p.y - r, p.z - r}, b{p.x + r, p.y + r, p.z + r};
            Include(lo, hi, a, b, !g.coarseCastable);
            g.coarseCastable = true;
        }
        if (g.coarseCastable) {
            WorldBox(toWorld, Bounds{lo, hi}, g.coarseCenter, g.coarseExtents);
            // The world box's own rounding, widened the same way.
            const float big = std::max({std::fabs(g.coarseCenter.x), std::fabs(g.coarseCenter.y),
                                        std::fabs(g.coarseCenter.z), g.coarseExtents.x, g.coarseExtents.y,
                                        g.coarseExtents.z});
            const float pad = 1e-3f * big + 1e-4f;
            g.coarseExtents = {g.coarseExtents.x + pad, g.coarseExtents.y + pad, g.coarseExtents.z + pad};
        }
        g.coarseLayout = parent.ChildLayoutVersion();
        g.coarseTransform = parent.TransformVersion();
        g.coarseMeshes = g.coarseMesh != nullptr
                             ? g.coarseMesh->Version().positions + g.coarseMesh->Version().triangles
                             : MeshStamp(g);
        g.coarse = true;
    }
    float enter = 0.0f;
    return g.coarseCastable && RayHitsBox(worldRay, g.coarseCenter, g.coarseExtents, limit, enter);
}

bool Physics::RefreshInverse(Group& g) const {
    const SceneNode& parent = *g.parent;
    const bool moved = !g.inverted || g.transform != parent.TransformVersion();
    if (moved) {
        const Mat4& m = parent.LocalToWorld();
        g.transform = parent.TransformVersion();
        g.invertible = std::fabs(Determinant3(m)) >= 1e-20f;
        if (g.invertible)
            g.inverse = m.InverseAffine();
        g.inverted = true;
    }
    if (moved || g.worldBoxes != g.boxes) {
        WorldBox(parent.LocalToWorld(), Bounds{g.center - g.extents, g.center + g.extents}, g.worldCenter,
                 g.worldExtents);
        g.worldBoxes = g.boxes;
    }
    return g.invertible;
}

const Physics::WorldBounds& Physics::BoundsOf(std::size_t slot) const {
    const MeshCollider& c = *colliders_[slot];
    const Mesh& mesh = *c.mesh;
    const SceneNode& node = c.Node();
    WorldBounds& b = bounds_[slot];
    const Mesh::Versions& v = mesh.Version();
    if (b.mesh == &mesh && b.positions == v.positions && b.triangles == v.triangles &&
        b.transform == node.TransformVersion()) {
        return b;
    }
    b.mesh = &mesh;
    b.positions = v.positions;
    b.triangles = v.triangles;
    b.castable = mesh.Triangles().size() >= 3;
    // Read after the matrix: working it out may be what settles the node's version.
    const Mat4& m = node.LocalToWorld();
    b.transform = node.TransformVersion();
    WorldBox(m, mesh.LocalBounds(), b.center, b.extents);
    return b;
}

struct Physics::Cast {
    Vec3 origin, dir;
    SlabRay worldRay;
    float reach;  // the first limit: what a world box must be entered within
    float limit;  // the best hit so far, or the first limit
    MeshCollider* best = nullptr;
    std::size_t bestIndex = 0;
    MeshHit bestHit;
};

void Physics::TryCollider(std::size_t slot, Cast& cast) const {
    MeshCollider* c = colliders_[slot];
    if (!c->mesh || !c->IsActiveAndEnabled())
        return;
    const WorldBounds& b = BoundsOf(slot);
    float enter = 0.0f;
    if (!b.castable || !RayHitsBox(cast.worldRay, b.center, b.extents, cast.reach, enter))
        return;
    // Once a hit lies before this box, nothing inside it can beat it.
    if (cast.best != nullptr && enter > cast.limit)
        return;
    const Mesh& mesh = *c->mesh;
    const Mat4& m = c->Node().LocalToWorld();
    // A collapsed transform (a zero scale) has no inverse and nothing a ray could enter.
    if (std::fabs(Determinant3(m)) < 1e-20f)
        return;
    // The node keeps its inverse until it moves: the casts of one frame share it.
    const Mat4& inv = c->Node().WorldToLocal();
    Vec3 lo = inv.MultiplyPoint(cast.origin);
    Vec3 ld = inv.MultiplyVector(cast.dir);
    // A hit as near as the best one wins only for a collider registered before it.
    const bool winsTies = cast.best != nullptr && slot < cast.bestIndex;
    const float reach =
        winsTies ? std::nextafter(cast.limit, std::numeric_limits<float>::infinity()) : cast.limit;
    const Bounds& lb = mesh.LocalBounds();
    if (!RayHitsBox(SlabRay(lo, ld), lb.Center(), lb.Extents(), reach))
        return;
    MeshHit h;
    if (CastTriangles(mesh, lo, ld, reach, h)) {
        cast.limit = h.t;
        cast.best = c;
        cast.bestIndex = slot;
        cast.bestHit = h;
    }
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const {
    float len = direction.Length();
    if (!IsFinite(origin) || !std::isfinite(len) || len <= 1e-5f || !(maxDistance >= 0.0f))
        return false;
    const Vec3 dir = direction / len;
    // Strictly nearer than limit wins; nudged up so a hit at exactly maxDistance counts.
    const float limit = std::nextafter(maxDistance, std::numeric_limits<float>::infinity());
    Cast cast{origin, dir, SlabRay(origin, dir), limit, limit};

    // First every group and loose collider whose box the ray enters, then their members nearest
    // box first: once a hit lies before the next box, nothing further on can beat it. The winner is
    // the nearest hit, and of equal ones the collider registered first, whatever order they are
    // tried in.
    candidates_.clear();
    auto addLoose = [&](std::int32_t first) {
        for (std::int32_t m = first; m >= 0; m = links_[static_cast<std::size_t>(m)].next) {
            const auto i = static_cast<std::size_t>(m);
            const MeshCollider* c = colliders_[i];
            if (!c->mesh || !c->IsActiveAndEnabled())
                continue;
            const WorldBounds& b = BoundsOf(i);
            float enter = 0.0f;
            if (b.castable && RayHitsBox(cast.worldRay, b.center, b.extents, limit, enter))
                candidates_.push_back({enter, -1 - m});
        }
    };
    addLoose(looseFirst_);
    // The ray in the space of each grandparent met so far: a turning tower's slices are tested there.
    constexpr int kFrames = 4;
    const SceneNode* frameNodes[kFrames];
    SlabRay frameRays[kFrames];
    bool frameUsable[kFrames];
    int frames = 0;
    auto rayIn = [&](const SceneNode& node) -> const SlabRay* {
        for (int f = 0; f < frames; ++f) {
            if (frameNodes[f] == &node)
                return frameUsable[f] ? &frameRays[f] : nullptr;
        }
        if (frames == kFrames)
            return nullptr;  // more than a tower's worth: the others are tested in the world
        const int f = frames++;
        frameNodes[f] = &node;
        frameUsable[f] = std::fabs(Determinant3(node.LocalToWorld())) >= 1e-20f;
        if (!frameUsable[f])
            return nullptr;
        const Mat4& inv = node.WorldToLocal();
        frameRays[f] = SlabRay(inv.MultiplyPoint(origin), inv.MultiplyVector(dir));
        return &frameRays[f];
    };
    for (std::size_t gi = 0; gi < groups_.size(); ++gi) {
        Group& g = groups_[gi];
        const SceneNode* grand = g.parent->Parent();
        if (const SlabRay* framed = grand != nullptr ? rayIn(*grand) : nullptr) {
            // The parent's inverse waits until the ray is found to enter the group's box.
            RefreshBoxes(g);
            if (!g.castable)
                continue;
            if (!FramedHolds(g))
                RefreshFramed(g);
            float enter = 0.0f;
            if (RayHitsBox(*framed, g.frameCenter, g.frameExtents, limit, enter))
                candidates_.push_back({enter, static_cast<std::int32_t>(gi)});
            continue;
        }
        // Members moved since their boxes were made: a cheap look first, whether the ray can reach
        // them at all. The pieces of a slice flying apart move every frame, mostly out of reach.
        if (g.layout != g.parent->ChildLayoutVersion() && !CoarseReach(g, cast.worldRay, limit))
            continue;
        if (!Refresh(g)) {
            addLoose(g.first);  // a collapsed parent: its members one by one, as lone colliders
            continue;
        }
        if (!g.castable)
            continue;
        float enter = 0.0f;
        if (RayHitsBox(cast.worldRay, g.worldCenter, g.worldExtents, limit, enter))
            candidates_.push_back({enter, static_cast<std::int32_t>(gi)});
    }
    std::sort(candidates_.begin(), candidates_.end(),
              [](const GroupCandidate& a, const GroupCandidate& b) { return a.enter < b.enter; });

    for (const GroupCandidate& k : candidates_) {
        if (cast.best != nullptr && k.enter > cast.limit)
            break;
        if (k.index < 0) {
            TryCollider(static_cast<std::size_t>(-1 - k.index), cast);
            continue;
        }
        Group& g = groups_[static_cast<std::size_t>(k.index)];
        if (!RefreshInverse(g)) {
            // A collapsed parent found through its grandparent: its members one by one, as lone
            // colliders, as when it is found in the world.
            for (std::int32_t m = g.first; m >= 0; m = links_[static_cast<std::size_t>(m)].next)
                TryCollider(static_cast<std::size_t>(m), cast);
            continue;
        }
        const SlabRay local(g.inverse.MultiplyPoint(origin), g.inverse.MultiplyVector(dir));
        // The world box is the looser one: the box in the parent's space may still be missed.
        if (!RayHitsBox(local, g.center, g.extents,
                        std::nextafter(cast.limit, std::numeric_limits<float>::infinity())))
            continue;
        for (std::int32_t m = g.first; m >= 0; m = links_[static_cast<std::size_t>(m)].next) {
            const Link& l = links_[static_cast<std::size_t>(m)];
            const float reach = std::nextafter(cast.limit, std::numeric_limits<float>::infinity());
            if (l.extents.x >= 0.0f && RayHitsBox(local, l.center, l.extents, reach))
                TryCollider(static_cast<std::size_t>(m), cast);
        }
    }
    if (cast.best == nullptr)
        return false;

    const Mat4& m = cast.best->Node().LocalToWorld();
    Vec3 n = Cross(m.MultiplyVector(cast.bestHit.e1), m.MultiplyVector(cast.bestHit.e2)).Normalized();
    if (Dot(n, dir) > 0.0f)
        n = -n;
    hit.point = origin + dir * cast.bestHit.t;
    hit.normal = n;
    hit.distance = cast.bestHit.t;
    hit.collider = cast.best;
    return true;
}

}  // namespace tumbler
