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

namespace {

// Barycentric slack, so a ray down the seam between two triangles (or two bits of a ring whose
// vertices went through different transforms) cannot slip through both.
constexpr float kEdgeSlack = 1e-5f;

float Determinant3(const Mat4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

// A ray prepared for slab tests: the reciprocal direction is worked out once per cast, and an axis
// the ray runs parallel to is flagged, so no slab ever computes 0 x infinity.
struct SlabRay {
    Vec3 o, inv;
    bool flat[3];
    SlabRay(Vec3 origin, Vec3 d) : o(origin) {
        auto prep = [](float da, bool& flatAxis) {
            flatAxis = std::fabs(da) < 1e-12f;
            return flatAxis ? 0.0f : 1.0f / da;
        };
        inv = {prep(d.x, flat[0]), prep(d.y, flat[1]), prep(d.z, flat[2])};
    }
};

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
    // A cast never grows its scratch list: it has room for every collider there is.
    if (candidates_.capacity() < colliders_.capacity())
        candidates_.reserve(colliders_.capacity());
}

void Physics::Reserve(std::size_t colliders) {
    colliders_.reserve(colliders);
    bounds_.reserve(colliders_.capacity());
    candidates_.reserve(colliders_.capacity());
}

void Physics::Unregister(MeshCollider& collider) {
    if (collider.physicsIndex_ < 0)
        return;
    auto slot = static_cast<std::size_t>(collider.physicsIndex_);
    MeshCollider* last = colliders_.back();
    colliders_[slot] = last;
    bounds_[slot] = bounds_.back();
    last->physicsIndex_ = collider.physicsIndex_;
    colliders_.pop_back();
    bounds_.pop_back();
    collider.physicsIndex_ = -1;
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

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const {
    float len = direction.Length();
    if (!IsFinite(origin) || !std::isfinite(len) || len <= 1e-5f || !(maxDistance >= 0.0f))
        return false;
    const Vec3 dir = direction / len;
    // Strictly nearer than limit wins; nudged up so a hit at exactly maxDistance counts.
    float limit = std::nextafter(maxDistance, std::numeric_limits<float>::infinity());

    // First every collider whose world box the ray enters, then their triangles nearest box first:
    // once a hit lies before the next box, no collider further on can beat it. The winner is the
    // nearest hit, and of equal ones the collider registered first, whatever order they are tried in.
    const SlabRay worldRay(origin, dir);
    candidates_.clear();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const MeshCollider* c = colliders_[i];
        if (!c->mesh || !c->IsActiveAndEnabled())
            continue;
        const WorldBounds& b = BoundsOf(i);
        float enter = 0.0f;
        if (b.castable && RayHitsBox(worldRay, b.center, b.extents, limit, enter))
            candidates_.push_back({enter, i});
    }
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        return a.enter < b.enter || (a.enter == b.enter && a.index < b.index);
    });

    MeshCollider* best = nullptr;
    std::size_t bestIndex = 0;
    MeshHit bestHit;
    for (const Candidate& k : candidates_) {
        if (best != nullptr && k.enter > limit)
            break;
        MeshCollider* c = colliders_[k.index];
        const Mesh& mesh = *c->mesh;
        const Mat4& m = c->Node().LocalToWorld();
        // A collapsed transform (a zero scale) has no inverse and nothing a ray could enter.
        if (std::fabs(Determinant3(m)) < 1e-20f)
            continue;
        Mat4 inv = m.InverseAffine();
        Vec3 lo = inv.MultiplyPoint(origin);
        Vec3 ld = inv.MultiplyVector(dir);
        // A hit as near as the best one wins only for a collider registered before it.
        const bool winsTies = best != nullptr && k.index < bestIndex;
        const float reach = winsTies ? std::nextafter(limit, std::numeric_limits<float>::infinity()) : limit;
        const Bounds& lb = mesh.LocalBounds();
        if (!RayHitsBox(SlabRay(lo, ld), lb.Center(), lb.Extents(), reach))
            continue;
        MeshHit h;
        if (CastTriangles(mesh, lo, ld, reach, h)) {
            limit = h.t;
            best = c;
            bestIndex = k.index;
            bestHit = h;
        }
    }
    if (best == nullptr)
        return false;

    const Mat4& m = best->Node().LocalToWorld();
    Vec3 n = Cross(m.MultiplyVector(bestHit.e1), m.MultiplyVector(bestHit.e2)).Normalized();
    if (Dot(n, dir) > 0.0f)
        n = -n;
    hit.point = origin + dir * bestHit.t;
    hit.normal = n;
    hit.distance = bestHit.t;
    hit.collider = best;
    return true;
}

}  // namespace tumbler
