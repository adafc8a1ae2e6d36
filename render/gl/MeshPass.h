#pragma once
// Draws the frame's described meshes. Opaque meshes of the world are merged into one draw call per
// shading kind: their slots' index lists are concatenated into a per-frame index buffer and each
// vertex finds its placement in the object table. Background and overlay meshes, blended meshes
// (back to front) and second uses of a shared mesh in one frame are drawn one by one.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "platform/Mat4.h"
#include "platform/Material.h"
#include "render/FrameDescription.h"
#include "render/gl/GeometryArena.h"
#include "render/gl/ObjectTable.h"
#include "render/gl/ShaderProgram.h"

namespace tumbler {

class Log;
struct FrameStats;
struct ViewState;

// The order a frame's meshes are drawn in. The opaque backdrop is drawn after the opaque world, on the
// far plane: what it shows is the same as drawing it first, but the pixels the tower covers are never
// shaded twice. A blended backdrop has to go first.
enum class MeshPhase : std::uint8_t { BlendedBackdrop, Opaque, Backdrop, Blended, Overlay };

struct Lighting {
    Vec3 towardLight = Vec3{-0.35f, 1.0f, -0.6f}.Normalized();
    ColorF fogColor = ColorF::Clear();  // alpha: the most fog can take
    float fogStart = 45.0f;
    float fogEnd = 115.0f;
};

class MeshPass {
public:
    // Sends its programs' compiles; Check, before the first draw, asks how they went.
    explicit MeshPass(Log& log);
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    bool Check();
    bool Valid() const { return valid_; }
    void Begin(const ViewState& view);
    // A described mesh, culled already: its GPU copy is brought up to date.
    void Add(const MeshDraw& draw, FrameStats& stats);
    // Assigns table rows, sends the table and builds the merged index lists.
    void Prepare(FrameStats& stats);
    void Draw(MeshPhase phase, const Lighting& lighting, FrameStats& stats);
    GeometryArena& Arena() { return *arena_; }

private:
    struct Item {
        Mat4 model;
        ColorF color;
        float depth = 0.0f;
        int slot = -1;
        int row = -1;
        Material::Shading shading = Material::Shading::Unlit;
        Material::Blend blend = Material::Blend::Opaque;
        LayerClass layer = LayerClass::World;
        bool depthWrite = true;
        bool merged = false;
    };
    struct Batch {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    void AppendFacingIndices(const Item& item);
    void UseProgram(Material::Shading shading, const Lighting& lighting, bool farDepth);
    void DrawItem(const Item& item, FrameStats& stats);
    static void ApplyBlend(Material::Blend blend, bool depthWrite);

    std::unique_ptr<GeometryArena> arena_;
    std::unique_ptr<ObjectTable> table_;
    std::array<ShaderProgram, 3> programs_;
    struct Uniforms {
        int viewProj = -1, objects = -1, lightDir = -1, cameraPos = -1, fogColor = -1, fogRange = -1,
            farDepth = -1;
    };
    std::array<Uniforms, 3> uniforms_;
    unsigned frameIndexBuffer_ = 0;
    std::size_t frameIndexCapacity_ = 0;
    std::vector<std::uint32_t> frameIndices_;
    std::array<Batch, 3> batches_{};
    std::vector<Item> items_;
    std::vector<int> order_;   // world items drawn one by one: opaque ones, then blended back to front
    std::vector<int> merged_;  // merged items, near to far, so the depth test spares hidden pixels
    const ViewState* view_ = nullptr;
    Log& log_;
    bool valid_ = false;
};

}  // namespace tumbler
