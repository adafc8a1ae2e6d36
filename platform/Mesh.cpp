/*
 * Stores a mesh's attributes, moving each one's version on with every write so that readers can
 * tell what changed. Colours can instead be left to a source: DeferColors moves the version at
 * once, and the next colour read has the source fill them in.
 */
#include "platform/Mesh.h"

namespace tumbler {

namespace {
template <class T>
void CopyInto(std::vector<T>& dst, std::span<const T> src) {
    // The span must not view dst itself, which assign doesn't allow.
    dst.assign(src.begin(), src.end());
}
}  // namespace

Mesh::Mesh(const Mesh& other) {
    *this = other;
}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other)
        return *this;
    // Comes before the copying, since it may still write the other mesh's colours and their kind.
    other.Settle();
    name = other.name;
    positions_ = other.positions_;
    uvs_ = other.uvs_;
    normals_ = other.normals_;
    colors8_ = other.colors8_;
    colorsF_ = other.colorsF_;
    triangles_ = other.triangles_;
    colorKind_ = other.colorKind_;
    bounds_ = other.bounds_;
    versions_ = other.versions_;
    deferred_ = nullptr;
    return *this;
}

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
    // A source still pending would overwrite these colours at the next read.
    deferred_ = nullptr;
    CopyInto(colors8_, v);
    colorKind_ = ColorKind::Bytes;
    ++versions_.colors;
}

void Mesh::SetColorsF(std::span<const ColorF> v) {
    deferred_ = nullptr;
    CopyInto(colorsF_, v);
    colorKind_ = ColorKind::Floats;
    ++versions_.colors;
}

void Mesh::SetTriangles(std::span<const std::uint32_t> t) {
    CopyInto(triangles_, t);
    ++versions_.triangles;
}

void Mesh::Clear() {
    deferred_ = nullptr;
    positions_.clear();
    uvs_.clear();
    normals_.clear();
    colors8_.clear();
    colorsF_.clear();
    triangles_.clear();
    colorKind_ = ColorKind::None;
    bounds_ = {};
    // Counters go on rather than back to 0, so a reader holding older numbers notices the
    // clearing.
    ++versions_.positions;
    ++versions_.uvs;
    ++versions_.normals;
    ++versions_.colors;
    ++versions_.triangles;
}

void Mesh::DeferColors(MeshColorSource& source) {
    deferred_ = &source;
    ++versions_.colors;
}

// Deferring at version 4 already made it 5; another step here would look like a second change.
void Mesh::FillDeferredColors(std::span<const Color8> v) {
    CopyInto(colors8_, v);
    colorKind_ = ColorKind::Bytes;
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out: x values 5 to 7 give 5 to 7, not 0 to 7.
    Bounds b{positions_[0], positions_[0]};
    for (const Vec3& p : positions_) {
        b.min = Min(b.min, p);
        b.max = Max(b.max, p);
    }
    bounds_ = b;
}

}  // namespace tumbler
