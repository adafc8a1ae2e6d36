#include "render/FrameGather.h"

#include <algorithm>
#include <typeinfo>

#include "platform/Camera.h"
#include "platform/MeshDisplay.h"
#include "platform/ParticleEmitter.h"
#include "platform/SceneNode.h"
#include "platform/Screen.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"

namespace tumbler {

namespace {

ColorF Multiply(ColorF a, ColorF b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

float MaxAxisScale(const Mat4& m) {
    auto column = [&](int c) { return Vec3{m.At(0, c), m.At(1, c), m.At(2, c)}.Length(); };
    return std::max(column(0), std::max(column(1), column(2)));
}

ColorF VertexColor(const Mesh& mesh, std::size_t i) {
    if (mesh.Colors() == Mesh::ColorKind::Floats && i < mesh.ColorsF().size())
        return mesh.ColorsF()[i];
    if (mesh.Colors() == Mesh::ColorKind::Bytes && i < mesh.Colors8().size())
        return mesh.Colors8()[i].ToFloat();
    return ColorF::White();
}

// The colour at the backdrop's lower edge, that of its lowest vertex: what far geometry fades into.
ColorF BottomColor(const Mesh& mesh) {
    const auto& positions = mesh.Positions();
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (positions[i].y < positions[lowest].y)
            lowest = i;
    }
    return VertexColor(mesh, lowest);
}

// The backdrop is authored for a field of view and a shape of screen; at a wider view or on a wider
// screen its edges would show. It is stretched about the line of sight, in the camera's own x and y,
// just enough to reach every edge of the screen: the gradient then always runs from its top colour
// in the first row to its bottom colour in the last.
Mat4 FitToScreen(const Mat4& model, const Mesh& mesh, const ViewState& view) {
    const Mat4 clip = view.viewProjection * model;
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
    for (const Vec3& p : mesh.Positions()) {
        float w = clip.At(3, 0) * p.x + clip.At(3, 1) * p.y + clip.At(3, 2) * p.z + clip.At(3, 3);
        if (w <= 1e-6f)
            return model;  // reaching behind the lens: no flat picture to stretch
        float x = (clip.At(0, 0) * p.x + clip.At(0, 1) * p.y + clip.At(0, 2) * p.z + clip.At(0, 3)) / w;
        float y = (clip.At(1, 0) * p.x + clip.At(1, 1) * p.y + clip.At(1, 2) * p.z + clip.At(1, 3)) / w;
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // Stretch about the screen's centre until the nearer edge of each pair reaches the screen's edge.
    float reachX = std::min(-left, right), reachY = std::min(-bottom, top);
    if (reachX <= 0.0f || reachY <= 0.0f)
        return model;
    float sx = reachX < 1.0f ? 1.0f / reachX : 1.0f;
    float sy = reachY < 1.0f ? 1.0f / reachY : 1.0f;
    if (sx == 1.0f && sy == 1.0f)
        return model;
    // Scaling x and y in view space scales them on screen by the same factors: depth is untouched.
    return view.view.InverseAffine() * Mat4::Scaling({sx, sy, 1.0f}) * view.view * model;
}

}  // namespace

FrameGather::FrameGather() {
    cameras_.reserve(8);
    meshes_.reserve(2048);
    sprites_.reserve(256);
    emitters_.reserve(32);
    sorted_.reserve(256);
}

void FrameGather::Classify(Component& c) {
    // None of the drawable kinds has a subclass, so the exact type tells them apart: a comparison of
    // type identities, where a cast would search the class hierarchy for every component of the scene.
    const std::type_info& type = typeid(c);
    if (type == typeid(MeshDisplay)) {
        meshes_.push_back(static_cast<MeshDisplay*>(&c));
    } else if (type == typeid(SpriteDisplay)) {
        sprites_.push_back(static_cast<SpriteDisplay*>(&c));
    } else if (type == typeid(ParticleEmitter)) {
        auto* emitter = static_cast<ParticleEmitter*>(&c);
        if (emitter->ParticleCount() > 0)
            emitters_.push_back(emitter);
    } else if (type == typeid(Camera)) {
        cameras_.push_back(static_cast<Camera*>(&c));
    }
}

void FrameGather::Walk(SceneNode& node) {
    if (!node.ActiveInHierarchy())
        return;
    for (const auto& component : node.Components()) {
        if (component->IsActiveAndEnabled())
            Classify(*component);
    }
    for (SceneNode* child : node.Children())
        Walk(*child);
}

const Camera* FrameGather::MainCamera() const {
    // The user-interface camera is orthographic; the world is seen through the first perspective one.
    const Camera* best = nullptr;
    for (const Camera* c : cameras_) {
        bool better = best == nullptr || (best->orthographic && !c->orthographic) ||
                      (best->orthographic == c->orthographic && c->depth < best->depth);
        if (better)
            best = c;
    }
    return best;
}

void FrameGather::AddMeshes(FrameDescription& out) const {
    const ViewState& view = out.view;
    for (MeshDisplay* display : meshes_) {
        if (!display->mesh)
            continue;
        const int layer = display->Node().Layer();
        MeshDraw item;
        item.layer = layer == backgroundLayer_ ? LayerClass::Background
                     : layer == overlayLayer_  ? LayerClass::Overlay
                                               : LayerClass::World;
        item.model = display->Node().LocalToWorld();
        if (item.layer == LayerClass::World) {
            const Bounds& b = display->mesh->LocalBounds();
            Vec3 center = item.model.MultiplyPoint(b.Center());
            float radius = b.Extents().Length() * MaxAxisScale(item.model);
            if (!view.SphereVisible(center, radius)) {
                ++out.meshesCulled;
                continue;
            }
            item.depth = Dot(center - view.cameraPosition, view.cameraForward);
        } else if (item.layer == LayerClass::Background) {
            item.model = FitToScreen(item.model, *display->mesh, view);
        }
        const Material* material = display->material.get();
        item.color = material != nullptr ? material->color : ColorF::White();
        item.shading = material != nullptr ? material->shading : Material::Shading::Unlit;
        item.blend = material != nullptr ? material->blend : Material::Blend::Opaque;
        item.depthWrite = material == nullptr || material->depthWrite;
        // A fully transparent mesh draws nothing; the fade overlay spends most of its life so.
        if (item.blend != Material::Blend::Opaque && item.color.a <= 0.0f)
            continue;
        item.mesh = &display->mesh;
        out.meshes.push_back(item);
    }
}

void FrameGather::AddSprites(FrameDescription& out) {
    const ViewState& view = out.view;
    sorted_.clear();
    for (SpriteDisplay* s : sprites_) {
        Vec3 p = s->Node().Position();
        sorted_.push_back(
            {s, Dot(p - view.cameraPosition, view.cameraForward), static_cast<int>(sorted_.size())});
    }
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
        if (color.a <= 0.0f)
            continue;
        Quad q;
        q.blend = m != nullptr && m->blend == Material::Blend::Additive ? Material::Blend::Additive
                                                                        : Material::Blend::Alpha;
        const Mat4& w = s.Node().LocalToWorld();
        float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
        // Pixels are stored top row first, which is v = 0: the node's +y edge.
        q.corners[0] = {w.MultiplyPoint({-hx, hy, 0.0f}), {0.0f, 0.0f}};
        q.corners[1] = {w.MultiplyPoint({hx, hy, 0.0f}), {1.0f, 0.0f}};
        q.corners[2] = {w.MultiplyPoint({hx, -hy, 0.0f}), {1.0f, 1.0f}};
        q.corners[3] = {w.MultiplyPoint({-hx, -hy, 0.0f}), {0.0f, 1.0f}};
        q.color = color;
        q.texture = {QuadTexture::Kind::Sprite, &s.sprite};
        out.worldQuads.push_back(q);
        ++out.spritesDrawn;
    }
}

void FrameGather::AddParticles(FrameDescription& out) const {
    const ViewState& view = out.view;
    for (ParticleEmitter* e : emitters_) {
        for (const ParticleEmitter::Particle& p : e->Particles()) {
            if (p.color.a <= 0.0f || p.size <= 0.0f)
                continue;
            Vec3 center = e->WorldPosition(p);
            Vec3 r = view.cameraRight * (p.size * 0.5f);
            Vec3 u = view.cameraUp * (p.size * 0.5f);
            Quad q;
            q.corners[0] = {center - r + u, {0.0f, 0.0f}};
            q.corners[1] = {center + r + u, {1.0f, 0.0f}};
            q.corners[2] = {center + r - u, {1.0f, 1.0f}};
            q.corners[3] = {center - r - u, {0.0f, 1.0f}};
            q.color = p.color;
            q.texture.kind = QuadTexture::Kind::SoftDisc;
            q.blend = e->additive ? Material::Blend::Additive : Material::Blend::Alpha;
            out.worldQuads.push_back(q);
            if (e->coreSize > 0.0f) {
                // A hot core laid over the flame, always added, so fire glows without washing out.
                const Vec3 cr = r * e->coreSize, cu = u * e->coreSize;
                q.corners[0] = {center - cr + cu, {0.0f, 0.0f}};
                q.corners[1] = {center + cr + cu, {1.0f, 0.0f}};
                q.corners[2] = {center + cr - cu, {1.0f, 1.0f}};
                q.corners[3] = {center - cr - cu, {0.0f, 1.0f}};
                q.color = e->coreColor.WithAlpha(e->coreColor.a * p.color.a);
                q.blend = Material::Blend::Additive;
                out.worldQuads.push_back(q);
            }
            ++out.particlesDrawn;
        }
    }
}

void FrameGather::Gather(World& world, int width, int height, std::int64_t frame, const GlyphAtlas& atlas,
                         FrameDescription& out) {
    out.Clear();
    backgroundLayer_ = world.LayerFromName("Background");
    overlayLayer_ = world.LayerFromName("Overlay");
    cameras_.clear();
    meshes_.clear();
    sprites_.clear();
    emitters_.clear();
    for (SceneNode* root : world.Roots())
        Walk(*root);

    width = std::max(width, 1);
    height = std::max(height, 1);
    out.view.width = width;
    out.view.height = height;
    out.view.frame = frame;
    out.screenWidth = width;
    out.screenHeight = height;
    if (world.HasService<Screen>()) {
        const Screen& screen = world.Service<Screen>();
        out.screenWidth = screen.Width();
        out.screenHeight = screen.Height();
    }
    camera_ = MainCamera();
    if (camera_ != nullptr) {
        out.hasCamera = true;
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        out.view.SetCamera(camera_->ViewMatrix(), camera_->ProjectionMatrix(aspect));
        out.clearColor = camera_->clearColor ? camera_->background : ColorF::Black();
        for (MeshDisplay* m : meshes_) {
            if (m->Node().Layer() == backgroundLayer_ && m->mesh && !m->mesh->Positions().empty()) {
                // The screen starts in the backdrop's bottom colour (a full clear is nearly free); the
                // backdrop itself is stretched to the screen's edges when it is drawn.
                out.clearColor = BottomColor(*m->mesh);
                out.hasBackdrop = true;
                break;
            }
        }
        AddMeshes(out);
        AddSprites(out);
        AddParticles(out);
    }
    ui_.Gather(world, atlas, out);
}

}  // namespace tumbler
