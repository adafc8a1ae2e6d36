#include "render/gl/MeshPass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "render/FrameStats.h"
#include "render/ViewState.h"
#include "render/gl/Gl.h"
#include "render/gl/Shaders.h"

namespace tumbler {

namespace {

constexpr GLuint kObjectAttribute = 4;
constexpr int kObjectTableUnit = 3;
// The side of a face's plane (its normal made from the winding) that GL sees as its front.
constexpr float kFrontSide = 1.0f;

}  // namespace

MeshPass::MeshPass(Log& log) : log_(log) {
    arena_ = std::make_unique<GeometryArena>();
    table_ = std::make_unique<ObjectTable>();
    // Programs are indexed by the shading's value, and the shader learns the values from here, so the
    // two can never disagree.
    const std::string kinds =
        "#define SHADING_UNLIT " + std::to_string(static_cast<int>(Material::Shading::Unlit)) +
        "\n#define SHADING_LIT " + std::to_string(static_cast<int>(Material::Shading::Lit)) +
        "\n#define SHADING_VERTEX_COLOR " + std::to_string(static_cast<int>(Material::Shading::VertexColor)) +
        "\n";
    for (std::size_t i = 0; i < programs_.size(); ++i) {
        std::string defines = kinds + "#define SHADING " + std::to_string(i) + "\n";
        programs_[i].Start("mesh shading " + std::to_string(i), defines, shaders::kMeshVertex,
                           shaders::kMeshFragment);
    }
    glGenBuffers(1, &frameIndexBuffer_);
    items_.reserve(1024);
    order_.reserve(64);
    merged_.reserve(1024);
    frameIndices_.reserve(1u << 18);
}

bool MeshPass::Check() {
    valid_ = true;
    for (std::size_t i = 0; i < programs_.size(); ++i) {
        if (!programs_[i].Check(log_)) {
            valid_ = false;
            continue;
        }
        Uniforms& u = uniforms_[i];
        u.viewProj = programs_[i].Uniform("u_viewProj");
        u.objects = programs_[i].Uniform("u_objects");
        u.lightDir = programs_[i].Uniform("u_lightDir");
        u.cameraPos = programs_[i].Uniform("u_cameraPos");
        u.fogColor = programs_[i].Uniform("u_fogColor");
        u.fogRange = programs_[i].Uniform("u_fogRange");
        u.farDepth = programs_[i].Uniform("u_farDepth");
    }
    return valid_;
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &frameIndexBuffer_);
}

void MeshPass::Begin(const ViewState& view) {
    view_ = &view;
    items_.clear();
    order_.clear();
    merged_.clear();
    table_->BeginFrame();
    if (view.frame % 120 == 0)
        arena_->Sweep();
}

void MeshPass::Add(const MeshDraw& draw, FrameStats& stats) {
    Item item;
    item.slot = arena_->Prepare(*draw.mesh, stats);
    if (item.slot < 0)
        return;
    item.model = draw.model;
    item.depth = draw.depth;
    item.color = draw.color;
    item.shading = draw.shading;
    item.blend = draw.blend;
    item.depthWrite = draw.depthWrite;
    item.layer = draw.layer;
    items_.push_back(item);
    ++stats.meshesDrawn;
}

void MeshPass::Prepare(FrameStats& stats) {
    int extraRow = arena_->SlotCount();
    for (Batch& b : batches_)
        b = {};
    frameIndices_.clear();
    // Rows first: a slot's own row goes to its first use in the frame, later uses get spare rows.
    for (Item& item : items_) {
        bool first = arena_->MarkUsed(item.slot, view_->frame);
        item.row = first ? item.slot : extraRow++;
        item.merged = first && item.layer == LayerClass::World && item.blend == Material::Blend::Opaque &&
                      item.depthWrite;
        table_->Set(item.row, item.model, item.color);
    }
    table_->Upload(stats);

    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].merged)
            merged_.push_back(static_cast<int>(i));
    }
    std::sort(merged_.begin(), merged_.end(), [this](int a, int b) {
        float da = items_[static_cast<std::size_t>(a)].depth, db = items_[static_cast<std::size_t>(b)].depth;
        return da != db ? da < db : a < b;
    });
    for (std::size_t kind = 0; kind < batches_.size(); ++kind) {
        batches_[kind].first = static_cast<std::uint32_t>(frameIndices_.size());
        for (int i : merged_) {
            const Item& item = items_[static_cast<std::size_t>(i)];
            if (static_cast<std::size_t>(item.shading) != kind)
                continue;
            AppendFacingIndices(item);
        }
        batches_[kind].count = static_cast<std::uint32_t>(frameIndices_.size()) - batches_[kind].first;
    }
    if (!frameIndices_.empty()) {
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameIndexBuffer_);
        auto bytes = static_cast<GLsizeiptr>(frameIndices_.size() * sizeof(std::uint32_t));
        if (frameIndices_.size() > frameIndexCapacity_) {
            frameIndexCapacity_ = frameIndices_.capacity();
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(frameIndexCapacity_ * 4), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, frameIndices_.data());
        stats.uploadedBytes += bytes;
    }

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.layer == LayerClass::World && !item.merged)
            order_.push_back(static_cast<int>(i));
    }
    // Opaque leftovers first, then blended ones from far to near; ties keep scene order. (A plain
    // sort with the index as the last key: a stable sort would take a buffer every frame.)
    std::sort(order_.begin(), order_.end(), [this](int a, int b) {
        const Item& x = items_[static_cast<std::size_t>(a)];
        const Item& y = items_[static_cast<std::size_t>(b)];
        bool xo = x.blend == Material::Blend::Opaque, yo = y.blend == Material::Blend::Opaque;
        if (xo != yo)
            return xo;
        if (!xo && x.depth != y.depth)
            return x.depth > y.depth;
        return a < b;
    });
}

void MeshPass::AppendFacingIndices(const Item& item) {
    // The merged meshes are drawn with back faces culled: a triangle whose plane has the eye behind it
    // would be thrown away after its vertices were shaded, so it is not sent at all. The test is GL's
    // own (which side of the face the eye is on, in the mesh's space, mirrored by a negative scale), with
    // a margin so that a face seen edge on is left to GL.
    constexpr float kMargin = 1e-3f;
    const Mat4& m = item.model;
    const float determinant = m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
                              m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
                              m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
    const float facing = determinant < 0.0f ? -kFrontSide : kFrontSide;
    const Vec3 eye = m.InverseAffine().MultiplyPoint(view_->cameraPosition);
    auto indices = arena_->Indices(item.slot);
    auto planes = arena_->Planes(item.slot);
    for (std::size_t t = 0; t < planes.size(); ++t) {
        if (facing * (Dot(planes[t].normal, eye) - planes[t].offset) < -kMargin)
            continue;
        frameIndices_.insert(frameIndices_.end(), indices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                             indices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
    }
}

void MeshPass::ApplyBlend(Material::Blend blend, bool depthWrite) {
    switch (blend) {
        case Material::Blend::Opaque:
            glDisable(GL_BLEND);
            break;
        case Material::Blend::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Material::Blend::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    glDepthMask(depthWrite && blend == Material::Blend::Opaque ? GL_TRUE : GL_FALSE);
}

void MeshPass::UseProgram(Material::Shading shading, const Lighting& lighting, bool farDepth) {
    auto kind = static_cast<std::size_t>(shading);
    programs_[kind].Use();
    const Uniforms& u = uniforms_[kind];
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, view_->viewProjection.m.data());
    glUniform1i(u.objects, kObjectTableUnit);
    glUniform3f(u.lightDir, lighting.towardLight.x, lighting.towardLight.y, lighting.towardLight.z);
    glUniform3f(u.cameraPos, view_->cameraPosition.x, view_->cameraPosition.y, view_->cameraPosition.z);
    glUniform4f(u.fogColor, lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b,
                lighting.fogColor.a);
    glUniform2f(u.fogRange, lighting.fogStart, lighting.fogEnd);
    glUniform1f(u.farDepth, farDepth ? 1.0f : 0.0f);
}

void MeshPass::DrawItem(const Item& item, FrameStats& stats) {
    const GeometryArena::Slot& s = arena_->At(item.slot);
    bool ownRow = item.row == item.slot;
    if (!ownRow) {
        // A constant attribute names the spare row for every vertex of this draw.
        glDisableVertexAttribArray(kObjectAttribute);
        glVertexAttrib1f(kObjectAttribute, static_cast<float>(item.row));
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(s.indices.start) * 4));
    if (!ownRow)
        glEnableVertexAttribArray(kObjectAttribute);
    ++stats.drawCalls;
    stats.triangles += s.indexCount / 3;
}

void MeshPass::Draw(MeshPhase phase, const Lighting& lighting, FrameStats& stats) {
    if (!valid_ || items_.empty())
        return;
    table_->Bind(kObjectTableUnit);
    arena_->Bind();
    Lighting unfogged = lighting;
    unfogged.fogColor.a = 0.0f;
    // Front faces turn clockwise on screen, as the mesh builder makes them; the world's opaque
    // meshes are closed, so their back faces are never seen and need not be rasterised.
    glFrontFace(GL_CW);

    switch (phase) {
        case MeshPhase::Opaque: {
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            ApplyBlend(Material::Blend::Opaque, true);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameIndexBuffer_);
            for (std::size_t kind = 0; kind < batches_.size(); ++kind) {
                const Batch& b = batches_[kind];
                if (b.count == 0)
                    continue;
                UseProgram(static_cast<Material::Shading>(kind), lighting, false);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.first) * 4));
                ++stats.drawCalls;
                stats.triangles += b.count / 3;
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, arena_->IndexBuffer());
            for (int i : order_) {
                const Item& item = items_[static_cast<std::size_t>(i)];
                if (item.blend != Material::Blend::Opaque)
                    continue;
                ApplyBlend(item.blend, item.depthWrite);
                UseProgram(item.shading, lighting, false);
                DrawItem(item, stats);
            }
            glDisable(GL_CULL_FACE);
            break;
        }
        case MeshPhase::Blended:
            glEnable(GL_DEPTH_TEST);
            for (int i : order_) {
                const Item& item = items_[static_cast<std::size_t>(i)];
                if (item.blend == Material::Blend::Opaque)
                    continue;
                ApplyBlend(item.blend, item.depthWrite);
                UseProgram(item.shading, lighting, false);
                DrawItem(item, stats);
            }
            break;
        case MeshPhase::Backdrop:
        case MeshPhase::BlendedBackdrop: {
            bool blendedPhase = phase == MeshPhase::BlendedBackdrop;
            // On the far plane the opaque backdrop fills exactly the pixels nothing else took.
            if (blendedPhase) {
                glDisable(GL_DEPTH_TEST);
            } else {
                glEnable(GL_DEPTH_TEST);
            }
            for (const Item& item : items_) {
                if (item.layer != LayerClass::Background)
                    continue;
                if ((item.blend != Material::Blend::Opaque) != blendedPhase)
                    continue;
                ApplyBlend(item.blend, false);
                UseProgram(item.shading, unfogged, !blendedPhase);
                DrawItem(item, stats);
            }
            break;
        }
        case MeshPhase::Overlay:
            // In front of everything by definition, the user interface included.
            glDisable(GL_DEPTH_TEST);
            for (const Item& item : items_) {
                if (item.layer != LayerClass::Overlay)
                    continue;
                ApplyBlend(item.blend, false);
                UseProgram(item.shading, unfogged, false);
                DrawItem(item, stats);
            }
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace tumbler
