/*
 * Draws a world in one pass over its scene tree followed by a fixed sequence of passes. Gather
 * sorts active components into mesh, camera and sprite lists, MainCamera picks the view, and Draw
 * runs the scene, then the user interface, then the overlay meshes. Render draws into the
 * framebuffer the caller has bound, with the scene optionally at its own scale. RenderToPixels and
 * ServeCaptures bind a target of their own and use the same Draw at full scale. The lists,
 * statistics and frame counter are shared, so each Draw replaces what the last one gathered.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/MeshDisplay.h"
#include "platform/ParticleEmitter.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"
#include "render/Gl.h"
#include "render/GlyphAtlas.h"
#include "render/PngFile.h"
#include "render/RenderTarget.h"
#include "render/SceneTarget.h"
#include "render/SpritePass.h"
#include "render/TextureCache.h"
#include "render/UiPass.h"
#include "render/ViewState.h"

namespace tumbler {

namespace {

// Falls back to white when the mesh has no colours or fewer colours than vertices.
ColorF VertexColor(const Mesh& mesh, std::size_t i) {
    if (mesh.Colors() == Mesh::ColorKind::Floats && i < mesh.ColorsF().size())
        return mesh.ColorsF()[i];
    if (mesh.Colors() == Mesh::ColorKind::Bytes && i < mesh.Colors8().size())
        return mesh.Colors8()[i].ToFloat();
    return ColorF::White();
}

// The colour at the backdrop's lower edge, that of its lowest vertex: what far geometry fades into.
ColorF BottomColor(const Mesh& mesh) {
    // Compares y in the mesh's own space, without the node's transform; on a tie the earlier
    // vertex wins. Draw calls this only for meshes that have positions.
    const auto& positions = mesh.Positions();
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (positions[i].y < positions[lowest].y)
            lowest = i;
    }
    return VertexColor(mesh, lowest);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(Log& log, const RendererOptions& options) {
    // glGetString returns null without a current context. The test comes before construction
    // because the passes make GL objects.
    if (glGetString(GL_VERSION) == nullptr) {
        log.Write("Renderer: no current GL context");
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer(log, options));
    if (!renderer->Valid())
        return nullptr;
    return renderer;
}

Renderer::Renderer(Log& log, const RendererOptions& options)
    : log_(log),
      options_(options),
      meshes_(std::make_unique<MeshPass>(log)),
      sprites_(std::make_unique<SpritePass>(log)),
      ui_(std::make_unique<UiPass>(log)),
      textures_(std::make_unique<TextureCache>()),
      atlas_(std::make_unique<GlyphAtlas>()) {
    atlas_->LoadCompiled(log_);
    cameras_.reserve(8);
    meshList_.reserve(2048);
}

Renderer::~Renderer() = default;

bool Renderer::Valid() const {
    return meshes_->Valid();
}

// Walks depth first, parents before children. An inactive node drops its whole subtree, while a
// disabled component drops only itself. Each component goes to the first type it matches.
void Renderer::GatherNode(SceneNode& node) {
    if (!node.ActiveInHierarchy())
        return;
    for (const auto& component : node.Components()) {
        Component* c = component.get();
        if (!c->IsActiveAndEnabled())
            continue;
        if (auto* mesh = dynamic_cast<MeshDisplay*>(c)) {
            meshList_.push_back(mesh);
        } else if (auto* sprite = dynamic_cast<SpriteDisplay*>(c)) {
            sprites_->AddSprite(*sprite);
        } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(c)) {
            if (emitter->ParticleCount() > 0)
                sprites_->AddEmitter(*emitter);
        } else if (auto* camera = dynamic_cast<Camera*>(c)) {
            cameras_.push_back(camera);
        }
    }
    for (SceneNode* child : node.Children())
        GatherNode(*child);
}

void Renderer::Gather(World& world) {
    backgroundLayer_ = world.LayerFromName("Background");
    overlayLayer_ = world.LayerFromName("Overlay");
    // The lists hold plain pointers into the world, so they are rebuilt for each Draw; clearing
    // keeps their storage for the next one.
    cameras_.clear();
    meshList_.clear();
    sprites_->Begin();
    for (SceneNode* root : world.Roots())
        GatherNode(*root);
}

const Camera* Renderer::MainCamera() const {
    // The user-interface camera is orthographic; the world is seen through the first perspective one.
    const Camera* best = nullptr;
    for (const Camera* c : cameras_) {
        // Perspective beats orthographic, then the lower depth wins, and on equal depth the camera
        // found first stays. An orthographic camera at depth -5 with perspective ones at 2 and 1
        // gives the perspective one at 1. The result is null when there is no camera.
        bool better = best == nullptr || (best->orthographic && !c->orthographic) ||
                      (best->orthographic == c->orthographic && c->depth < best->depth);
        if (better)
            best = c;
    }
    return best;
}

void Renderer::SetSceneScale(float scale) {
    sceneScale_ = std::clamp(scale, 0.05f, 1.0f);
}

void Renderer::Render(World& world, int width, int height) {
    Draw(world, width, height, options_.sceneTarget);
}

// From the size check on, scaled means that the scene really is in its own target: it turns false
// without a camera or when the target cannot be made, and the later steps rely on that. Without a
// camera the screen is still cleared and the user interface drawn.
void Renderer::Draw(World& world, int width, int height, bool scaled) {
    stats_ = {};
    ++frame_;
    width = std::max(width, 1);
    height = std::max(height, 1);
    Gather(world);
    const Camera* camera = MainCamera();
    lastCamera_ = camera;

    // The scene at its own scale: its own target, laid over the frame before the user interface.
    int sceneWidth = width, sceneHeight = height;
    // Holds the framebuffer the caller had bound, which need not be 0; Resolve is handed it once
    // the scene is done.
    GLint frameBuffer = 0;
    if (scaled && camera != nullptr) {
        // Asked first: making the scene's target binds other framebuffers.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        // Rounds to the nearest pixel, so 1001 at 0.5 gives 501. The lower bound of 1 keeps a tiny
        // frame from rounding to an empty target, as 5 at 0.05 would.
        sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * sceneScale_)));
        sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * sceneScale_)));
        if (!scene_)
            scene_ = std::make_unique<SceneTarget>();
        scaled = scene_->Ensure(sceneWidth, sceneHeight, options_.offscreenSamples);
        if (scaled) {
            scene_->Bind();
        } else {
            sceneWidth = width;
            sceneHeight = height;
        }
    } else {
        scaled = false;
    }

    ViewState view;
    view.width = sceneWidth;
    view.height = sceneHeight;
    view.frame = frame_;
    if (camera != nullptr) {
        // Taken from the frame, not from the rounded scene size: 1001x333 at 0.5 becomes 501x167,
        // a ratio of 3.0 instead of 3.006, and shapes would shift slightly with the scale.
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        view.SetCamera(camera->ViewMatrix(), camera->ProjectionMatrix(aspect));
    }

    const MeshDisplay* backdrop = nullptr;
    if (camera != nullptr) {
        // The first background mesh in tree order with any vertices becomes the backdrop; its
        // colour sets both the clear colour and the fog.
        for (MeshDisplay* m : meshList_) {
            if (m->Node().Layer() == backgroundLayer_ && m->mesh && !m->mesh->Positions().empty()) {
                backdrop = m;
                break;
            }
        }
    }
    glViewport(0, 0, sceneWidth, sceneHeight);
    // glClear obeys the depth mask, so with writes off the old depth would survive the clear.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    if (backdrop != nullptr) {
        // The screen starts in the backdrop's bottom colour (a full clear is nearly free); the backdrop
        // itself is stretched to the screen's edges when it is drawn.
        ColorF bottom = BottomColor(*backdrop->mesh);
        glClearColor(bottom.r, bottom.g, bottom.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        backdropLow_ = bottom;
    } else {
        ColorF clear = camera != nullptr && camera->clearColor ? camera->background : ColorF::Black();
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        backdropLow_ = ColorF::Clear();
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets geometry exactly at the cleared depth of 1.0 pass.
    glDepthFunc(GL_LEQUAL);

    if (camera != nullptr) {
        meshes_->Begin(view);
        for (MeshDisplay* m : meshList_) {
            int layer = m->Node().Layer();
            LayerClass cls = layer == backgroundLayer_ ? LayerClass::Background
                             : layer == overlayLayer_  ? LayerClass::Overlay
                                                       : LayerClass::World;
            meshes_->Add(*m, cls, stats_);
        }
        // Runs once all meshes are added and before the first phase is drawn, the overlay phase
        // after the user interface included.
        meshes_->Prepare(stats_);
        Lighting lighting = options_.lighting;
        lighting.fogColor = backdropLow_;
        // The fog colour's alpha carries the strength, so a backdropLow_ with zero alpha turns the
        // fog off.
        lighting.fogColor.a = backdropLow_.a > 0.0f ? options_.fogStrength : 0.0f;
        // The order matters because blending mixes with what is already in the colour buffer: the
        // blended phase follows both the opaque meshes and the backdrop, and the sprites follow
        // all of these.
        meshes_->Draw(MeshPhase::BlendedBackdrop, lighting, stats_);
        meshes_->Draw(MeshPhase::Opaque, lighting, stats_);
        meshes_->Draw(MeshPhase::Backdrop, lighting, stats_);
        meshes_->Draw(MeshPhase::Blended, lighting, stats_);
        sprites_->Draw(view, *textures_, stats_);
    }
    if (scaled) {
        scene_->Resolve(static_cast<unsigned>(frameBuffer));
        glViewport(0, 0, width, height);
        // The scene's picture covers every pixel of the frame; only the depth is for the overlay.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // The texture is 0 when the scene was drawn straight into the frame and there is nothing to
    // lay under the interface.
    ui_->Draw(world, *atlas_, *textures_, stats_, scaled ? scene_->Texture() : 0u);
    if (camera != nullptr)
        meshes_->Draw(MeshPhase::Overlay, options_.lighting, stats_);
    // frame_ counts every Draw, captures and offscreen pictures included, so the sweep comes once
    // in 300 draws of any kind.
    if (frame_ % 300 == 0)
        textures_->Sweep();
}

bool Renderer::RenderToPixels(World& world, int width, int height, std::vector<std::uint8_t>& rgba) {
    // The target is kept while the size stays the same. After a failure it is dropped, so the next
    // call tries again.
    if (!offscreen_ || offscreen_->Width() != width || offscreen_->Height() != height) {
        offscreen_ = std::make_unique<RenderTarget>();
        if (!offscreen_->Create(width, height, options_.offscreenSamples)) {
            offscreen_.reset();
            log_.Write("Renderer: cannot make an offscreen target of " + std::to_string(width) + "x" +
                       std::to_string(height));
            return false;
        }
    }
    offscreen_->Bind();
    Draw(world, width, height, false);
    offscreen_->ReadBack(rgba);
    return true;
}

int Renderer::OffscreenSamples() const { return offscreen_ ? offscreen_->Samples() : 0; }

void Renderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
    ReadFramebuffer(width, height, rgba);
}

// Returns true when nothing was pending. One failed capture makes the result false but does not
// stop the others.
bool Renderer::ServeCaptures(World& world) {
    if (!world.HasService<ScreenCapture>() || world.Service<ScreenCapture>().Pending().empty())
        return true;
    const Screen& screen = world.Service<Screen>();
    bool all = true;
    for (const CaptureRequest& request : world.Service<ScreenCapture>().TakePending()) {
        // The world is drawn anew at the larger size, not enlarged from the screen: 800x600 with a
        // multiplier of 3 is drawn as 2400x1800.
        int w = screen.Width() * request.sizeMultiplier;
        int h = screen.Height() * request.sizeMultiplier;
        // A capture target is large (several samples at three times the screen): made for the
        // capture and let go straight after, not kept like the frame-sized one.
        RenderTarget target;
        bool ok = target.Create(w, h, options_.offscreenSamples);
        if (ok) {
            target.Bind();
            Draw(world, w, h, false);
            target.ReadBack(captureBuffer_);
            ok = WritePng(request.fileName, w, h, captureBuffer_);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        log_.Write(ok ? "Screenshot saved: " + request.fileName + " (" + std::to_string(w) + "x" +
                            std::to_string(h) + ")"
                      : "Screenshot failed: " + request.fileName + " (" + std::to_string(w) + "x" +
                            std::to_string(h) + ")");
        // The flag only ever falls, so a later success cannot hide an earlier failure.
        all = all && ok;
    }
    // clear alone would keep the memory, which for a 2400x1800 capture is 2400 * 1800 * 4 =
    // 17280000 bytes. The buffer is shared by the captures of one call and let go after the last.
    captureBuffer_.clear();
    captureBuffer_.shrink_to_fit();
    return all;
}

}  // namespace tumbler
