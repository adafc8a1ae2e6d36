/*
 * Packs many meshes into shared GPU buffers and keeps a CPU copy of the indices. Prepare is the
 * way in: it finds or makes the mesh's slot, reserves ranges, grows the buffers if they are too
 * short, and then uploads what the version numbers show as changed. The ranges must be reserved
 * and the buffers grown before Upload, which writes at the slot's range without checking capacity.
 * Release hands ranges and slot number back for reuse, either from Sweep or when a new mesh turns
 * up at a dead one's address. Everything that touches the buffers, the constructor and destructor
 * included, needs the GL context to be current.
 */
#include "render/gl/GeometryArena.h"

#include <algorithm>

#include "render/FrameStats.h"
#include "render/gl/Gl.h"

namespace tumbler {

namespace {

constexpr std::uint32_t kInitialVertices = 1u << 16;
constexpr std::uint32_t kInitialIndices = 1u << 18;

struct AttributeFormat {
    GLint components;
    GLenum type;
    GLboolean normalized;
    GLsizeiptr stride;
};

// Indexed by the Attribute enum, so the rows must stay in its order. Stride is the size of one
// tightly packed element and must agree with components and type, since buffer sizes and offsets
// are computed from it.
constexpr AttributeFormat kFormats[] = {
    {3, GL_FLOAT, GL_FALSE, 12},        // position
    {3, GL_FLOAT, GL_FALSE, 12},        // normal
    {4, GL_UNSIGNED_BYTE, GL_TRUE, 4},  // colour
    {2, GL_FLOAT, GL_FALSE, 8},         // uv
    {1, GL_FLOAT, GL_FALSE, 4},         // slot number, exact in a float up to 2^24
};

// first and count are in elements, not bytes: first 1000, count 24 and stride 12 write 288 bytes
// at offset 12000. data must hold at least count elements. For the index buffer the caller has to
// bind the vertex array beforehand, because that binding is part of the array's state.
void SubData(GLenum target, GLuint buffer, std::uint32_t first, GLsizeiptr stride, std::uint32_t count,
             const void* data, FrameStats& stats) {
    glBindBuffer(target, buffer);
    GLsizeiptr bytes = stride * static_cast<GLsizeiptr>(count);
    glBufferSubData(target, stride * static_cast<GLintptr>(first), bytes, data);
    stats.uploadedBytes += bytes;
}

// Compares ownership, not addresses, so it still tells meshes apart when the weak reference has
// expired and the address has been used again.
bool SameOwner(const std::weak_ptr<const Mesh>& a, const std::shared_ptr<Mesh>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

GeometryArena::GeometryArena() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(kAttributeCount, vbo_);
    glGenBuffers(1, &ibo_);
    for (int a = 0; a < kAttributeCount; ++a) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[a]);
        glBufferData(GL_ARRAY_BUFFER, kFormats[a].stride * kInitialVertices, nullptr, GL_DYNAMIC_DRAW);
    }
    vertexCapacity_ = kInitialVertices;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, 4 * static_cast<GLsizeiptr>(kInitialIndices), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    indexCapacity_ = kInitialIndices;
    // Kept as long as the GPU index buffer, so an index range is valid in both.
    indexShadow_.resize(kInitialIndices);
    SetUpVertexArray();
}

GeometryArena::~GeometryArena() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(kAttributeCount, vbo_);
    glDeleteBuffers(1, &ibo_);
}

// glVertexAttribPointer records the buffer bound at that moment, so this must run again whenever a
// vertex buffer is replaced. Its stride of 0 means tightly packed.
void GeometryArena::SetUpVertexArray() {
    glBindVertexArray(vao_);
    for (int a = 0; a < kAttributeCount; ++a) {
        const AttributeFormat& f = kFormats[a];
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[a]);
        glVertexAttribPointer(static_cast<GLuint>(a), f.components, f.type, f.normalized, 0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(a));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
}

void GeometryArena::Bind() const {
    glBindVertexArray(vao_);
    // The index binding belongs to the vertex array, so the arena's own buffer is put back in case
    // another was bound there.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
}

void GeometryArena::EnsureVertexCapacity(std::uint32_t vertices) {
    if (vertices <= vertexCapacity_)
        return;
    // At least doubles, so repeated small additions seldom copy: needing 70,000 vertices with room
    // for 65,536 gives 131,072, while needing 200,000 gives exactly that.
    std::uint32_t capacity = std::max(vertices, vertexCapacity_ * 2);
    for (int a = 0; a < kAttributeCount; ++a) {
        GLuint grown = 0;
        glGenBuffers(1, &grown);
        glBindBuffer(GL_COPY_WRITE_BUFFER, grown);
        glBufferData(GL_COPY_WRITE_BUFFER, kFormats[a].stride * capacity, nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_COPY_READ_BUFFER, vbo_[a]);
        // Vertex data has no CPU copy here, so the old contents move from buffer to buffer on the
        // GPU. Without this the other meshes, whose versions haven't changed, would lose their
        // vertices.
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                            kFormats[a].stride * vertexCapacity_);
        glDeleteBuffers(1, &vbo_[a]);
        vbo_[a] = grown;
    }
    vertexCapacity_ = capacity;
    SetUpVertexArray();
}

void GeometryArena::EnsureIndexCapacity(std::uint32_t indices) {
    if (indices <= indexCapacity_)
        return;
    std::uint32_t capacity = std::max(indices, indexCapacity_ * 2);
    // May move the shadow's memory, which invalidates spans obtained earlier from Indices. The GL
    // buffer keeps its name, so the attribute setup needn't be repeated.
    indexShadow_.resize(capacity);
    // The shadow copy is complete, so the grown buffer is simply filled from it.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, 4 * static_cast<GLsizeiptr>(capacity), indexShadow_.data(),
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    indexCapacity_ = capacity;
}

// Can lengthen slots_, so a reference from At or a Slot& taken before this call may dangle
// afterwards; Prepare takes its own after it.
int GeometryArena::SlotFor(const std::shared_ptr<Mesh>& mesh) {
    auto it = byMesh_.find(mesh.get());
    if (it != byMesh_.end()) {
        if (SameOwner(slots_[static_cast<std::size_t>(it->second)].mesh, mesh))
            return it->second;
        // A new mesh at the address of one that is gone: the old slot is stale.
        Release(it->second);
    }
    int id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[static_cast<std::size_t>(id)];
    s = Slot{};
    s.mesh = mesh;
    s.key = mesh.get();
    s.live = true;
    byMesh_[mesh.get()] = id;
    return id;
}

// The slot returns to its initial state, and the vertex count of 0 makes the next Prepare treat it
// as fresh. The live check keeps a number from entering the free list twice, which would give two
// meshes the same slot.
void GeometryArena::Release(int slot) {
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (!s.live)
        return;
    vertexRanges_.Free(s.vertices);
    indexRanges_.Free(s.indices);
    // Erased by the stored raw address, since the weak reference can no longer supply it once the
    // mesh is gone.
    byMesh_.erase(s.key);
    s = Slot{};
    freeSlots_.push_back(slot);
}

// Slots are emptied in place and not removed, so the numbers of the others stay valid and
// SlotCount doesn't shrink.
void GeometryArena::Sweep() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].live && slots_[i].mesh.expired())
            Release(static_cast<int>(i));
    }
}

int GeometryArena::Prepare(const std::shared_ptr<Mesh>& mesh, FrameStats& stats) {
    if (!mesh || mesh->Triangles().empty() || mesh->Positions().empty())
        return -1;
    int id = SlotFor(mesh);
    Slot& s = slots_[static_cast<std::size_t>(id)];
    auto vertexCount = static_cast<std::uint32_t>(mesh->VertexCount());
    auto indexCount = static_cast<std::uint32_t>(mesh->Triangles().size());
    const Mesh::Versions& v = mesh->Version();

    bool fresh = s.vertexCount == 0;
    // New positions or triangles force a full upload even at equal counts, because the face planes
    // are derived from both.
    bool reshaped = fresh || vertexCount != s.vertexCount || indexCount != s.indexCount ||
                    v.positions != s.versions.positions || v.triangles != s.versions.triangles;
    if (reshaped) {
        // A range is replaced when it is too small and kept when the mesh shrinks: going from 100
        // vertices to 80 and back to 100 allocates nothing. The old range can be freed first, as
        // the full upload below rewrites all of the slot's data.
        if (vertexCount > s.vertices.count) {
            vertexRanges_.Free(s.vertices);
            s.vertices = {vertexRanges_.Allocate(vertexCount), vertexCount};
            EnsureVertexCapacity(vertexRanges_.End());
        }
        if (indexCount > s.indices.count) {
            indexRanges_.Free(s.indices);
            s.indices = {indexRanges_.Allocate(indexCount), indexCount};
            EnsureIndexCapacity(indexRanges_.End());
        }
        s.vertexCount = vertexCount;
        s.indexCount = indexCount;
        Upload(id, *mesh, true, stats);
    } else if (v.colors != s.versions.colors || v.normals != s.versions.normals || v.uvs != s.versions.uvs) {
        Upload(id, *mesh, false, stats);
    }
    return id;
}

void GeometryArena::UploadColors(const Slot& s, const Mesh& mesh, FrameStats& stats) {
    const std::uint32_t n = s.vertexCount;
    const Color8* data = nullptr;
    // Byte colours that cover every vertex go up straight from the mesh. Otherwise a list of n is
    // built, white where the mesh has no colour: 10 vertices with 6 float colours give 6 converted
    // and 4 white.
    if (mesh.Colors() == Mesh::ColorKind::Bytes && mesh.Colors8().size() >= n) {
        data = mesh.Colors8().data();
    } else {
        scratchColors_.assign(n, Color8{255, 255, 255, 255});
        if (mesh.Colors() == Mesh::ColorKind::Floats) {
            const auto& src = mesh.ColorsF();
            for (std::size_t i = 0; i < std::min<std::size_t>(n, src.size()); ++i) {
                scratchColors_[i] = Color8::From(src[i]);
            }
        } else if (mesh.Colors() == Mesh::ColorKind::Bytes) {
            // Fits, because this branch is reached when there are fewer byte colours than
            // vertices.
            std::copy(mesh.Colors8().begin(), mesh.Colors8().end(), scratchColors_.begin());
        }
        data = scratchColors_.data();
    }
    SubData(GL_ARRAY_BUFFER, vbo_[kColor], s.vertices.start, 4, n, data, stats);
}

void GeometryArena::Upload(int slot, const Mesh& mesh, bool all, FrameStats& stats) {
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    const std::uint32_t n = s.vertexCount;
    const std::uint32_t first = s.vertices.start;
    const Mesh::Versions& v = mesh.Version();

    if (all) {
        SubData(GL_ARRAY_BUFFER, vbo_[kPosition], first, 12, n, mesh.Positions().data(), stats);
        // Each vertex carries its slot number, by which a shared draw call finds the mesh's row in
        // the object table.
        scratchObject_.assign(n, static_cast<float>(slot));
        SubData(GL_ARRAY_BUFFER, vbo_[kObject], first, 4, n, scratchObject_.data(), stats);

        const auto& tris = mesh.Triangles();
        // Indices are written to the CPU copy first and uploaded from there, so the two agree.
        // With first 500 and n 4, index 2 is stored as 502, and an index of 9 is clamped to 3 and
        // stored as 503.
        std::uint32_t* out = indexShadow_.data() + s.indices.start;
        for (std::size_t i = 0; i < tris.size(); ++i) {
            // An index past the vertices would read another mesh's data: clamp it to this one.
            std::uint32_t t = tris[i] < n ? tris[i] : n - 1;
            out[i] = t + first;
        }
        const auto& p = mesh.Positions();
        s.planes.resize(tris.size() / 3);
        for (std::size_t t = 0; t < s.planes.size(); ++t) {
            // Subtracting first turns the stored indices back into the mesh's own, already
            // clamped. A point lies on the plane when its dot product with the normal equals the
            // offset: a triangle at z = 2 facing +z has offset 2. A triangle without area gets a
            // zero normal and offset 0.
            const Vec3& a = p[out[3 * t] - first];
            Vec3 normal = Cross(p[out[3 * t + 1] - first] - a, p[out[3 * t + 2] - first] - a);
            float length = normal.Length();
            normal = length > 0.0f ? normal / length : Vec3{};
            s.planes[t] = {normal, Dot(normal, a)};
        }
        // Bound first so that the index buffer is attached to this vertex array and not to
        // whichever one was current.
        glBindVertexArray(vao_);
        SubData(GL_ELEMENT_ARRAY_BUFFER, ibo_, s.indices.start, 4, s.indexCount, out, stats);
        glBindVertexArray(0);
    }
    if (all || v.normals != s.versions.normals) {
        const Vec3* data = mesh.Normals().data();
        if (mesh.Normals().size() < n) {
            // No normals: zero ones, which the shaders read as "not lit".
            scratch3_.assign(n, Vec3{});
            std::copy(mesh.Normals().begin(), mesh.Normals().end(), scratch3_.begin());
            data = scratch3_.data();
        }
        SubData(GL_ARRAY_BUFFER, vbo_[kNormal], first, 12, n, data, stats);
    }
    if (all || v.uvs != s.versions.uvs) {
        const Vec2* data = mesh.Uvs().data();
        // Missing coordinates become zero. Without the padding the upload would read past the end
        // of a short list.
        if (mesh.Uvs().size() < n) {
            scratch2_.assign(n, Vec2{});
            std::copy(mesh.Uvs().begin(), mesh.Uvs().end(), scratch2_.begin());
            data = scratch2_.data();
        }
        SubData(GL_ARRAY_BUFFER, vbo_[kUv], first, 8, n, data, stats);
    }
    if (all || v.colors != s.versions.colors) {
        UploadColors(s, mesh, stats);
        // Counts colour changes on a mesh already in place; a full upload isn't included.
        if (!all)
            ++stats.colorUploads;
    }
    // Stored last, since the tests above compare against the versions of the previous upload.
    s.versions = v;
}

// A second call with the same slot and frame returns false, which tells the caller that the slot's
// own table row is taken. Slots start at -1, so frame 0 already counts as new.
bool GeometryArena::MarkUsed(int slot, std::int64_t frame) {
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.usedInFrame == frame)
        return false;
    s.usedInFrame = frame;
    return true;
}

// A view into the CPU copy, not a copy of its own: it holds until the mesh is uploaded again or
// the index storage grows.
std::span<const std::uint32_t> GeometryArena::Indices(int slot) const {
    const Slot& s = At(slot);
    return {indexShadow_.data() + s.indices.start, s.indexCount};
}

}  // namespace tumbler
