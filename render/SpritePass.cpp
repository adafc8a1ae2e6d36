/*
 * Turns the collected sprites and particle emitters into textured quads in one batch, flushed once
 * at the end with the view's matrix. Begin empties the two lists, which must be filled again
 * before Draw reads them. Sprites are sorted and added first, then the particles in emitter order,
 * unsorted.
 */
#include "render/SpritePass.h"

#include <algorithm>

#include "platform/ParticleEmitter.h"
#include "platform/SceneNode.h"
#include "platform/SpriteDisplay.h"
#include "render/FrameStats.h"
#include "render/TextureCache.h"
#include "render/ViewState.h"

namespace tumbler {

namespace {
ColorF Multiply(ColorF a, ColorF b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

// Reserved up front so that typical frames fill the lists without reallocating.
SpritePass::SpritePass(Log& log) : batch_(log, false) {
    sprites_.reserve(256);
    emitters_.reserve(32);
    sorted_.reserve(256);
}

void SpritePass::Begin() {
    sprites_.clear();
    emitters_.clear();
}

void SpritePass::Draw(const ViewState& view, TextureCache& textures, FrameStats& stats) {
    batch_.Begin();
    sorted_.clear();
    for (SpriteDisplay* s : sprites_) {
        // Depth is the distance along the camera's forward axis, not the straight-line distance,
        // so sprites on a plane parallel to the screen tie.
        Vec3 p = s->Node().Position();
        sorted_.push_back(
            {s, Dot(p - view.cameraPosition, view.cameraForward), static_cast<int>(sorted_.size())});
    }
    // Sorting order outranks depth: a sprite of order 1 is added after one of order 0 even when it
    // is farther away. Within one order the farthest goes first, so nearer sprites blend over it.
    // The index settles ties because std::sort is not stable.
    std::sort(sorted_.begin(), sorted_.end(), [](const Sorted& a, const Sorted& b) {
        if (a.sprite->sortingOrder != b.sprite->sortingOrder)
            return a.sprite->sortingOrder < b.sprite->sortingOrder;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.index < b.index;
    });
    for (const Sorted& entry : sorted_) {
        SpriteDisplay& s = *entry.sprite;
        const Material* m = s.material.get();
        ColorF color = m != nullptr ? Multiply(s.tint, m->color) : s.tint;
        // Tested after the material's colour is multiplied in, so either alpha at zero skips the
        // sprite, its texture lookup and its count.
        if (color.a <= 0.0f)
            continue;
        Material::Blend blend = m != nullptr && m->blend == Material::Blend::Additive
                                    ? Material::Blend::Additive
                                    : Material::Blend::Alpha;
        // The corners go through the node's full matrix, so a sprite turns and scales with its
        // node, unlike the particles below, which face the camera.
        const Mat4& w = s.Node().LocalToWorld();
        float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
        // Pixels are stored top row first, which is v = 0: the node's +y edge.
        QuadBatch::Corner c[4] = {{w.MultiplyPoint({-hx, hy, 0.0f}), {0.0f, 0.0f}},
                                  {w.MultiplyPoint({hx, hy, 0.0f}), {1.0f, 0.0f}},
                                  {w.MultiplyPoint({hx, -hy, 0.0f}), {1.0f, 1.0f}},
                                  {w.MultiplyPoint({-hx, -hy, 0.0f}), {0.0f, 1.0f}}};
        batch_.Add(c, color, textures.Get(s.sprite, stats), QuadBatch::kImage, blend);
        ++stats.spritesDrawn;
    }
    const unsigned disc = textures.SoftDisc();
    for (ParticleEmitter* e : emitters_) {
        const Material::Blend blend = e->additive ? Material::Blend::Additive : Material::Blend::Alpha;
        for (const ParticleEmitter::Particle& p : e->Particles()) {
            if (p.color.a <= 0.0f || p.size <= 0.0f)
                continue;
            Vec3 center = e->WorldPosition(p);
            // Half extents along the camera's own axes; centre plus or minus these gives a quad
            // parallel to the screen.
            Vec3 r = view.cameraRight * (p.size * 0.5f);
            Vec3 u = view.cameraUp * (p.size * 0.5f);
            QuadBatch::Corner c[4] = {{center - r + u, {0.0f, 0.0f}},
                                      {center + r + u, {1.0f, 0.0f}},
                                      {center + r - u, {1.0f, 1.0f}},
                                      {center - r - u, {0.0f, 1.0f}}};
            batch_.Add(c, p.color, disc, QuadBatch::kImage, blend);
            if (e->coreSize > 0.0f) {
                // The core's size is a fraction of the particle's: with size 2 and coreSize 0.5,
                // the half extent goes from 1 to 0.5.
                const float k = e->coreSize;
                const Vec3 cr = r * k, cu = u * k;
                QuadBatch::Corner core[4] = {{center - cr + cu, {0.0f, 0.0f}},
                                             {center + cr + cu, {1.0f, 0.0f}},
                                             {center + cr - cu, {1.0f, 1.0f}},
                                             {center - cr - cu, {0.0f, 1.0f}}};
                // The core is additive even when its emitter is not, and its alpha is scaled by
                // the particle's so that both fade together. It comes after the particle's own
                // quad and adds nothing to the particle count.
                batch_.Add(core, e->coreColor.WithAlpha(e->coreColor.a * p.color.a), disc, QuadBatch::kImage,
                           Material::Blend::Additive);
            }
            ++stats.particlesDrawn;
        }
    }
    batch_.Flush(view.viewProjection, 0, true, stats);
}

}  // namespace tumbler
