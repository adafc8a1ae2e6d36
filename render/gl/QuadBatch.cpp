/*
 * Collects quads into one vertex list and draws them in the order given, split into runs of one
 * draw call each. Begin empties the lists, the Add calls append four vertices a quad and open a
 * run when blending or textures force it, and Flush uploads the vertices and walks the runs. The
 * constructor picks one of two variants: with glyphs, a run binds several 2D images beside an
 * atlas; without, one array texture serves all the images and the layer travels in the vertex.
 */
#include "render/gl/QuadBatch.h"

#include <cstddef>
#include <string>

#include "render/FrameStats.h"
#include "render/gl/Gl.h"
#include "render/gl/Shaders.h"

namespace tumbler {

namespace {

// Clear of the object table's unit (3), which the mesh pass binds.
constexpr int kGlyphUnit = 4;
constexpr int kFirstImageUnit = 5;

}  // namespace

// Only starts the program; Check fetches the uniform locations and has to run before the first
// Flush. The vertex array remembers the attribute layout and the buffer it reads, so Flush can
// give that buffer new storage without setting the pointers again.
QuadBatch::QuadBatch(bool glyphs) : layered_(!glyphs) {
    program_.Start(glyphs ? "quads with glyphs" : "quads", glyphs ? "#define GLYPHS 1" : "#define GLYPHS 0",
                   shaders::kQuadVertex, shaders::kQuadFragment);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, mode)));
    for (GLuint a = 0; a < 4; ++a)
        glEnableVertexAttribArray(a);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    vertices_.reserve(4096 * 4);
    runs_.reserve(64);
    EnsureIndices(4096);
}

bool QuadBatch::Check(Log& log) {
    if (!program_.Check(log))
        return false;
    viewProj_ = program_.Uniform("u_viewProj");
    for (int i = 0; i < kImages; ++i)
        images_[static_cast<std::size_t>(i)] = program_.Uniform(("u_image" + std::to_string(i)).c_str());
    glyphs_ = program_.Uniform("u_glyphs");
    layers_ = program_.Uniform("u_layers");
    return true;
}

QuadBatch::~QuadBatch() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

// The indices depend only on a quad's position in the list, so the buffer is rewritten only when a
// larger count than before is needed. The first call takes its count as it is, later ones double:
// 5000 quads after 4096 give 8192.
void QuadBatch::EnsureIndices(std::size_t quads) {
    if (quads <= indexQuads_)
        return;
    std::size_t capacity = indexQuads_ == 0 ? quads : indexQuads_;
    while (capacity < quads)
        capacity *= 2;
    indexPattern_.resize(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        // Quad 1 gets 4, 5, 6 and 4, 6, 7: two triangles sharing the edge from corner 0 to corner
        // 2.
        auto v = static_cast<std::uint32_t>(q * 4);
        std::uint32_t* out = &indexPattern_[q * 6];
        out[0] = v;
        out[1] = v + 1;
        out[2] = v + 2;
        out[3] = v;
        out[4] = v + 2;
        out[5] = v + 3;
    }
    // The element buffer binding is part of the vertex array's state, so the array has to be bound
    // first.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexPattern_.size() * 4),
                 indexPattern_.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexQuads_ = capacity;
}

void QuadBatch::Begin() {
    vertices_.clear();
    runs_.clear();
}

// Slots fill from the front and 0 marks a free one, so the first match or free slot settles it,
// and a free one is claimed at once. With 7 and 9 held, 9 returns 1. A result of -1 means the run
// is full.
int QuadBatch::SamplerFor(Run& run, unsigned texture) {
    for (int i = 0; i < kImages; ++i) {
        auto& slot = run.textures[static_cast<std::size_t>(i)];
        if (slot == texture || slot == 0) {
            slot = texture;
            return i;
        }
    }
    return -1;
}

void QuadBatch::Add(const Quad& q, unsigned texture) {
    // Glyphs read the atlas on its own unit, so they join whatever run is open. An image joins the open
    // run of its blending while the run has its texture or a free sampler: the quads' order, and so
    // what blends over what, stays as it was given.
    const bool image = q.mode == Quad::Mode::Image && texture != 0;
    auto quad = static_cast<std::uint32_t>(vertices_.size() / 4);
    int sampler = 0;
    // The order of the tests matters: SamplerFor may claim a slot, so it is reached only when the
    // open run's blending fits. When it fails, the new run is asked again and gives its first
    // slot.
    if (runs_.empty() || runs_.back().blend != q.blend ||
        (image && (sampler = SamplerFor(runs_.back(), texture)) < 0)) {
        runs_.push_back({{}, q.blend, quad, 0});
        sampler = image ? SamplerFor(runs_.back(), texture) : 0;
    }
    ++runs_.back().quadCount;
    Color8 c = Color8::From(q.color);
    // Mode and sampler share one float: sampler 2 adds 8 to the mode. They can be told apart as
    // long as mode values stay below 4.
    const auto packed = static_cast<float>(static_cast<int>(q.mode) + 4 * sampler);
    for (const Quad::Corner& corner : q.corners)
        vertices_.push_back({corner.position, corner.uv, c, packed});
}

void QuadBatch::Add(const Quad& q, const TextureLayer& image) {
    // One sampler serves every image: only a change of blending opens a run.
    auto quad = static_cast<std::uint32_t>(vertices_.size() / 4);
    if (runs_.empty() || runs_.back().blend != q.blend)
        runs_.push_back({{}, q.blend, quad, 0});
    ++runs_.back().quadCount;
    Color8 c = Color8::From(q.color);
    // The layer takes the place of the sampler number here, so layer 10 adds 40.
    const auto packed = static_cast<float>(static_cast<int>(Quad::Mode::Image) + 4 * image.layer);
    for (const Quad::Corner& corner : q.corners)
        vertices_.push_back(
            {corner.position, {corner.uv.x * image.uScale, corner.uv.y * image.vScale}, c, packed});
}

void QuadBatch::AddUnderlay(float width, float height, unsigned texture) {
    // GL's textures start at the bottom row; the screen's pixels at the top.
    Quad q;
    q.corners[0] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f}};
    q.corners[1] = {{width, 0.0f, 0.0f}, {1.0f, 1.0f}};
    q.corners[2] = {{width, height, 0.0f}, {1.0f, 0.0f}};
    q.corners[3] = {{0.0f, height, 0.0f}, {0.0f, 0.0f}};
    Add(q, texture);
}

// The texture is the atlas or the array, depending on the variant. The runs are kept after
// drawing, until Begin clears them.
void QuadBatch::Flush(const Mat4& viewProjection, unsigned texture, bool depthTest, FrameStats& stats) {
    if (runs_.empty() || !program_.Valid())
        return;
    EnsureIndices(QuadCount());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    std::size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > vboCapacity_) {
        // Sized by the vector's capacity, not by what is in use, so small rises in the quad count
        // do not remake the storage.
        vboCapacity_ = vertices_.capacity() * sizeof(Vertex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    stats.uploadedBytes += static_cast<std::int64_t>(bytes);

    program_.Use();
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProjection.m.data());
    if (layered_) {
        glUniform1i(layers_, kFirstImageUnit);
        glActiveTexture(GL_TEXTURE0 + kFirstImageUnit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    } else {
        glUniform1i(glyphs_, kGlyphUnit);
        for (int i = 0; i < kImages; ++i)
            glUniform1i(images_[static_cast<std::size_t>(i)], kFirstImageUnit + i);
        glActiveTexture(GL_TEXTURE0 + kGlyphUnit);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Quads can be hidden by depth but do not write it, so overlapping ones blend in the order
    // given instead of cutting each other out.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    for (const Run& run : runs_) {
        if (run.blend == Material::Blend::Additive) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75. The
            // additive case leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // A sampler the run does not read is still given a real texture: WebGL complains of incomplete
        // ones.
        for (int i = 0; i < kImages && !layered_; ++i) {
            unsigned t = run.textures[static_cast<std::size_t>(i)];
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + kFirstImageUnit + i));
            glBindTexture(GL_TEXTURE_2D, t != 0 ? t : texture);
        }
        // Six indices of 4 bytes make 24 bytes a quad, so a run that starts at quad 10 begins at
        // byte 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(run.firstQuad) * 24));
        ++stats.drawCalls;
        stats.triangles += run.quadCount * 2;
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace tumbler
