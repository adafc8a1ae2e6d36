#pragma once
// Textured quads built on the CPU each frame into one reused vertex buffer: sprites, particles,
// user-interface images and glyphs. Consecutive quads that share texture and blending form one draw
// call (up to four textures in one), so callers keep like with like together. An image-only batch
// reads every image from one array texture (render/gl/SpriteLayers.h): its runs part on blending alone.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/Mat4.h"
#include "platform/Material.h"
#include "platform/Vector.h"
#include "render/FrameDescription.h"
#include "render/gl/ShaderProgram.h"
#include "render/gl/SpriteLayers.h"

namespace tumbler {

class Log;
struct FrameStats;

class QuadBatch {
public:
    // Without glyphs the batch draws images only, from layers of one array texture, with a cheaper
    // shader. Sends its program's compile; Check, before the first draw, asks how it went (the log
    // says why it failed).
    explicit QuadBatch(bool glyphs);
    bool Check(Log& log);
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    bool Valid() const { return program_.Valid(); }
    void Begin();
    // A quad of a frame description, its texture resolved (no culling: any winding does).
    void Add(const Quad& quad, unsigned texture);
    // A quad of an image-only batch, its image a layer of the array texture Flush is given.
    void Add(const Quad& quad, const TextureLayer& image);
    // The scene's own picture laid over a width x height screen first.
    void AddUnderlay(float width, float height, unsigned texture);
    // Sends the vertices and draws every run with the projection. The texture is the glyph atlas, which
    // serves glyph modes, or for an image-only batch the array of its images.
    void Flush(const Mat4& viewProjection, unsigned texture, bool depthTest, FrameStats& stats);
    std::size_t QuadCount() const { return vertices_.size() / 4; }

private:
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Color8 color;
        float mode;
    };
    // Images a run can sample, each on a sampler of its own.
    static constexpr int kImages = 4;
    struct Run {
        std::array<unsigned, kImages> textures{};  // 0: a sampler not used yet
        Material::Blend blend;
        std::uint32_t firstQuad;
        std::uint32_t quadCount;
    };
    // The run's sampler for the texture, taking a free one; -1 when all four hold others.
    static int SamplerFor(Run& run, unsigned texture);
    void EnsureIndices(std::size_t quads);

    ShaderProgram program_;
    bool layered_ = false;
    int viewProj_ = -1, glyphs_ = -1, layers_ = -1;
    std::array<int, kImages> images_{-1, -1, -1, -1};
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t vboCapacity_ = 0;
    std::size_t indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> indexPattern_;
};

}  // namespace tumbler
