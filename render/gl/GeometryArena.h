#pragma once
// Every mesh the renderer has drawn lives in one set of GPU buffers (one per attribute), each mesh in
// a slot of its own. Static geometry goes up once; afterwards only the attributes whose version moved
// are re-sent, and only that mesh's range of them (the glow re-sends colours, nothing else). Because
// all meshes share one vertex array and carry their slot number per vertex, any number of them can be
// drawn with one call through an index list, each placed by its row in the object table.
//
// Slots hold weak references: a mesh that nobody displays any more is released by Sweep.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/Color.h"
#include "platform/Mesh.h"
#include "render/RangeAllocator.h"

namespace tumbler {

struct FrameStats;

struct FacePlane {
    Vec3 normal;
    float offset = 0.0f;
};

class GeometryArena {
public:
    struct Slot {
        std::weak_ptr<const Mesh> mesh;
        const Mesh* key = nullptr;
        RangeAllocator::Range vertices;
        RangeAllocator::Range indices;
        std::uint32_t vertexCount = 0;
        std::uint32_t indexCount = 0;
        Mesh::Versions versions;
        // Each triangle's plane in the mesh's own space (unit normal, offset), for dropping the faces
        // that turn away from the eye before they are sent.
        std::vector<FacePlane> planes;
        std::int64_t usedInFrame = -1;
        bool live = false;
    };

    GeometryArena();
    ~GeometryArena();
    GeometryArena(const GeometryArena&) = delete;
    GeometryArena& operator=(const GeometryArena&) = delete;

    // Brings the GPU copy of the mesh up to date; returns its slot, or -1 when it has no triangles.
    int Prepare(const std::shared_ptr<Mesh>& mesh, FrameStats& stats);
    const Slot& At(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // True the first time a slot is drawn in a frame: its vertices then carry its own table row.
    bool MarkUsed(int slot, std::int64_t frame);
    // The slot's triangle indices as stored in the index buffer (already offset to its vertices).
    std::span<const std::uint32_t> Indices(int slot) const;
    std::span<const FacePlane> Planes(int slot) const { return At(slot).planes; }
    // Slot numbers are table rows; rows beyond this are free for per-frame extras.
    int SlotCount() const { return static_cast<int>(slots_.size()); }

    // Binds the shared vertex array with the static index buffer.
    void Bind() const;
    unsigned IndexBuffer() const { return ibo_; }
    // Drops slots whose mesh is gone. Cheap; hosts need not call it every frame.
    void Sweep();
    std::size_t LiveSlots() const { return byMesh_.size(); }

private:
    enum Attribute { kPosition, kNormal, kColor, kUv, kObject, kAttributeCount };

    int SlotFor(const std::shared_ptr<Mesh>& mesh);
    void Release(int slot);
    void Upload(int slot, const Mesh& mesh, bool all, FrameStats& stats);
    void UploadColors(const Slot& s, const Mesh& mesh, FrameStats& stats);
    void EnsureVertexCapacity(std::uint32_t vertices);
    void EnsureIndexCapacity(std::uint32_t indices);
    void SetUpVertexArray();

    unsigned vao_ = 0;
    unsigned vbo_[kAttributeCount] = {};
    unsigned ibo_ = 0;
    std::uint32_t vertexCapacity_ = 0;
    std::uint32_t indexCapacity_ = 0;
    RangeAllocator vertexRanges_;
    RangeAllocator indexRanges_;
    std::vector<std::uint32_t> indexShadow_;  // what the index buffer holds, for batching on the CPU
    std::vector<Slot> slots_;
    std::vector<int> freeSlots_;
    std::unordered_map<const Mesh*, int> byMesh_;
    // Conversion room, kept between uploads.
    std::vector<Vec3> scratch3_;
    std::vector<Vec2> scratch2_;
    std::vector<Color8> scratchColors_;
    std::vector<float> scratchObject_;
};

}  // namespace tumbler
