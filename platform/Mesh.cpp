/*
 * Copies the caller's attribute data into the mesh and moves the matching version counter after
 * each change, so that a reader such as the physics can tell its cached boxes are stale. Setting
 * positions also refits the bounds, before the counter moves.
 */
#include "platform/Mesh.h"

namespace tumbler {

namespace {
template <class T>
void CopyInto(std::vector<T>& dst, std::span<const T> src) {
    dst.assign(src.begin(), src.end());
}
}  // namespace

void Mesh::SetPositions(std::span<const Vec3> v) {
    CopyInto(positions_, v);
    RecalculateBounds();
    ++versions_.positions;
}

void Mesh::SetUvs(std::span<const Vec2> v) {
    CopyInto(uvs_, v);
    ++versions_.uvs;
}

void Mesh::SetNormals(std::span<const Vec3> v) {
    CopyInto(normals_, v);
    ++versions_.normals;
}

void Mesh::SetColors8(std::span<const Color8> v) {
    CopyInto(colors8_, v);
    colorKind_ = ColorKind::Bytes;
    ++versions_.colors;
}

void Mesh::SetColorsF(std::span<const ColorF> v) {
    CopyInto(colorsF_, v);
    colorKind_ = ColorKind::Floats;
    ++versions_.colors;
}

void Mesh::SetTriangles(std::span<const std::uint32_t> t) {
    CopyInto(triangles_, t);
    ++versions_.triangles;
}

void Mesh::Clear() {
    positions_.clear();
    uvs_.clear();
    normals_.clear();
    colors8_.clear();
    colorsF_.clear();
    triangles_.clear();
    colorKind_ = ColorKind::None;
    bounds_ = {};
    // The counters move on rather than reset, so a reader holding an older number still sees a
    // change.
    ++versions_.positions;
    ++versions_.uvs;
    ++versions_.normals;
    ++versions_.colors;
    ++versions_.triangles;
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Seeded from a vertex, not from zero: points at x 2 and 5 give 2..5, where a zero box would
    // grow to 0..5.
    Bounds b{positions_[0], positions_[0]};
    for (const Vec3& p : positions_) {
        b.min = Min(b.min, p);
        b.max = Max(b.max, p);
    }
    bounds_ = b;
}

}  // namespace tumbler
