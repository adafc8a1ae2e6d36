#pragma once
// Triangle mesh data. Each attribute has a version counter that moves on every change, so a renderer
// re-uploads only what changed. Colours are either 8-bit or float; the most recently set kind is the
// one drawn. Meshes are shared (std::shared_ptr): a display may take a private copy of its own.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Vector.h"

namespace tumbler {

struct Bounds {
    Vec3 min{};
    Vec3 max{};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
};

class Mesh;

// Works out a mesh's colours only when something reads them: a blend made every frame for the
// screen (the top slice's glow) then costs nothing in a run that never draws, and a frame that
// makes it twice before a draw pays once.
class MeshColorSource {
public:
    // Writes the colours through Mesh::FillDeferredColors.
    virtual void FillColors(Mesh& mesh) = 0;

protected:
    ~MeshColorSource() = default;
};

class Mesh {
public:
    Mesh() = default;
    // A copy shows the colours of the moment it was taken, and is filled by no source.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    enum class ColorKind : std::uint8_t { None, Bytes, Floats };

    std::string name;

    const std::vector<Vec3>& Positions() const { return positions_; }
    const std::vector<Vec2>& Uvs() const { return uvs_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    const std::vector<Color8>& Colors8() const {
        Settle();
        return colors8_;
    }
    const std::vector<ColorF>& ColorsF() const {
        Settle();
        return colorsF_;
    }
    const std::vector<std::uint32_t>& Triangles() const { return triangles_; }
    ColorKind Colors() const {
        Settle();
        return colorKind_;
    }
    std::size_t VertexCount() const { return positions_.size(); }

    void SetPositions(std::span<const Vec3> v);
    void SetUvs(std::span<const Vec2> v);
    void SetNormals(std::span<const Vec3> v);
    // Copies into the existing storage: same-sized updates (the per-frame glow) allocate nothing.
    void SetColors8(std::span<const Color8> v);
    void SetColorsF(std::span<const ColorF> v);
    void SetTriangles(std::span<const std::uint32_t> t);
    void Clear();

    // The colours change now (their version moves on) but are written by source at their next read.
    // Any later write of colours, or a later deferral, replaces it. The source must outlive the
    // deferral or end it with SettleColors.
    void DeferColors(MeshColorSource& source);
    // For a source filling its deferred colours: a copy that leaves the version alone.
    void FillDeferredColors(std::span<const Color8> v);
    // Has a deferral of this source (any, for none) written now.
    void SettleColors(const MeshColorSource* source = nullptr) const {
        if (deferred_ != nullptr && (source == nullptr || source == deferred_))
            Settle();
    }

    const Bounds& LocalBounds() const { return bounds_; }
    void RecalculateBounds();

    struct Versions {
        std::uint32_t positions = 0, uvs = 0, normals = 0, colors = 0, triangles = 0;
    };
    const Versions& Version() const { return versions_; }

private:
    void Settle() const {
        if (deferred_ != nullptr) {
            MeshColorSource* source = deferred_;
            deferred_ = nullptr;
            source->FillColors(const_cast<Mesh&>(*this));
        }
    }

    std::vector<Vec3> positions_;
    std::vector<Vec2> uvs_;
    std::vector<Vec3> normals_;
    std::vector<Color8> colors8_;
    std::vector<ColorF> colorsF_;
    std::vector<std::uint32_t> triangles_;
    ColorKind colorKind_ = ColorKind::None;
    Bounds bounds_;
    Versions versions_;
    mutable MeshColorSource* deferred_ = nullptr;
};

}  // namespace tumbler
