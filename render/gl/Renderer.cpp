#include "render/gl/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/World.h"
#include "render/GlyphAtlas.h"
#include "render/PngFile.h"
#include "render/gl/Gl.h"
#include "render/gl/PostPass.h"
#include "render/gl/QuadBatch.h"
#include "render/gl/RenderTarget.h"
#include "render/gl/SceneTarget.h"
#include "render/gl/SpriteLayers.h"
#include "render/gl/TextureCache.h"

namespace tumbler {

std::unique_ptr<Renderer> Renderer::Create(Log& log, const RendererOptions& options) {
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
      sprites_(std::make_unique<QuadBatch>(log, false)),
      ui_(std::make_unique<QuadBatch>(log, true)),
      textures_(std::make_unique<TextureCache>()),
      layers_(std::make_unique<SpriteLayers>()),
      atlas_(std::make_unique<GlyphAtlas>()) {
    if (atlas_->LoadCompiled(log_))
        textures_->LoadGlyphs(*atlas_);
}

Renderer::~Renderer() {
    for (void* fence : fences_) {
        if (fence != nullptr)
            glDeleteSync(static_cast<GLsync>(fence));
    }
}

void Renderer::FrameQueued() {
    if (auto oldest = static_cast<GLsync>(fences_[nextFence_]); oldest != nullptr) {
        // The frame two back: once it is done, this one and the one before are all that is queued.
        constexpr GLuint64 kSecond = 1000000000;
        GLenum waited = GL_TIMEOUT_EXPIRED;
        for (int tries = 0; tries < 10 && waited == GL_TIMEOUT_EXPIRED; ++tries)
            waited = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
        glDeleteSync(oldest);
    }
    fences_[nextFence_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence_ = (nextFence_ + 1) % fences_.size();
}

bool Renderer::Valid() const {
    return meshes_->Valid();
}

void Renderer::SetSceneScale(float scale) {
    sceneScale_ = std::clamp(scale, 0.05f, 1.0f);
}

void Renderer::Render(World& world, int width, int height) {
    Composite composite = options_.sceneTarget ? Composite::Scaled
                          : options_.antialiasing == Antialiasing::PostPass && options_.postPassOnScreen
                              ? Composite::PostPass
                              : Composite::Direct;
    Draw(world, width, height, composite);
}

void Renderer::Draw(World& world, int width, int height, Composite composite) {
    gather_.Gather(world, width, height, ++frameNumber_, *atlas_, frame_);
    Draw(frame_, composite);
}

Renderer::Composite Renderer::OffscreenComposite() const {
    return options_.antialiasing == Antialiasing::PostPass ? Composite::PostPass : Composite::Direct;
}

int Renderer::OffscreenTargetSamples() const {
    return options_.antialiasing == Antialiasing::PostPass ? 0 : options_.offscreenSamples;
}

std::string Renderer::OffscreenAntialiasing() const {
    if (options_.antialiasing == Antialiasing::PostPass)
        return "FXAA post pass";
    return std::to_string(offscreen_ ? offscreen_->Samples() : options_.offscreenSamples) + "x multisampling";
}

void Renderer::DrawQuads(QuadBatch& batch, const std::vector<Quad>& quads) {
    for (const Quad& q : quads)
        batch.Add(q, textures_->Resolve(q.texture, stats_));
}

void Renderer::Draw(const FrameDescription& frame, Composite composite) {
    stats_ = {};
    stats_.meshesCulled = frame.meshesCulled;
    stats_.spritesDrawn = frame.spritesDrawn;
    stats_.particlesDrawn = frame.particlesDrawn;
    stats_.glyphsDrawn = frame.glyphsDrawn;
    const int width = frame.view.width, height = frame.view.height;
    const bool camera = frame.hasCamera;

    // The scene in a target of its own, laid over the frame before the user interface: at its own
    // scale, or at the frame's for the antialiasing pass.
    const bool smoothed = composite == Composite::PostPass;
    bool scaled = composite != Composite::Direct;
    int sceneWidth = width, sceneHeight = height;
    GLint frameBuffer = 0;
    if (scaled && camera) {
        // Asked first: making the scene's target binds other framebuffers.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        const float scale = smoothed ? 1.0f : sceneScale_;
        sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
        sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
        if (!scene_)
            scene_ = std::make_unique<SceneTarget>();
        scaled = scene_->Ensure(sceneWidth, sceneHeight, smoothed ? 0 : options_.offscreenSamples);
        if (scaled) {
            scene_->Bind();
        } else {
            sceneWidth = width;
            sceneHeight = height;
        }
    } else {
        scaled = false;
    }
    ViewState view = frame.view;
    view.width = sceneWidth;
    view.height = sceneHeight;

    glViewport(0, 0, sceneWidth, sceneHeight);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    if (camera) {
        meshes_->Begin(view);
        for (const MeshDraw& m : frame.meshes)
            meshes_->Add(m, stats_);
        meshes_->Prepare(stats_);
        Lighting lighting = options_.lighting;
        // Far geometry fades into the backdrop's bottom colour; without a backdrop there is no fog.
        lighting.fogColor = frame.hasBackdrop ? frame.clearColor : ColorF::Clear();
        lighting.fogColor.a = frame.hasBackdrop && frame.clearColor.a > 0.0f ? options_.fogStrength : 0.0f;
        meshes_->Draw(MeshPhase::BlendedBackdrop, lighting, stats_);
        meshes_->Draw(MeshPhase::Opaque, lighting, stats_);
        meshes_->Draw(MeshPhase::Backdrop, lighting, stats_);
        meshes_->Draw(MeshPhase::Blended, lighting, stats_);
        sprites_->Begin();
        for (const Quad& q : frame.worldQuads)
            sprites_->Add(q, layers_->Resolve(q.texture, stats_));
        sprites_->Flush(view.viewProjection, layers_->Texture(), true, stats_);
    }
    if (scaled) {
        scene_->Resolve(static_cast<unsigned>(frameBuffer));
        glViewport(0, 0, width, height);
        // The scene's picture covers every pixel of the frame, and what is drawn over it (the user
        // interface, the overlay) tests no depth: the frame's depth is neither cleared nor kept.
        const GLenum depth = frameBuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    ui_->Begin();
    if (!post_)
        post_ = std::make_unique<PostPass>(log_);
    // Without its program the pass falls back to laying the picture over as it is.
    const bool passDrawn = scaled && smoothed && post_->Draw(scene_->Texture(), sceneWidth, sceneHeight);
    if (passDrawn)
        ++stats_.drawCalls;
    if (scaled && !passDrawn)
        ui_->AddUnderlay(static_cast<float>(frame.screenWidth), static_cast<float>(frame.screenHeight),
                         scene_->Texture());
    DrawQuads(*ui_, frame.uiQuads);
    // Pixels of the screen as the canvases know it, y down, onto the whole target.
    Mat4 projection = Mat4::Orthographic(0.0f, static_cast<float>(frame.screenWidth),
                                         static_cast<float>(frame.screenHeight), 0.0f, -1.0f, 1.0f);
    ui_->Flush(projection, textures_->Glyphs(), false, stats_);
    if (camera)
        meshes_->Draw(MeshPhase::Overlay, options_.lighting, stats_);
    if (frame.view.frame % 300 == 0) {
        textures_->Sweep();
        layers_->Sweep();
    }
}

bool Renderer::RenderToPixels(World& world, int width, int height, std::vector<std::uint8_t>& rgba) {
    if (!offscreen_ || offscreen_->Width() != width || offscreen_->Height() != height) {
        offscreen_ = std::make_unique<RenderTarget>();
        if (!offscreen_->Create(width, height, OffscreenTargetSamples())) {
            offscreen_.reset();
            log_.Write("Renderer: cannot make an offscreen target of " + std::to_string(width) + "x" +
                       std::to_string(height));
            return false;
        }
    }
    offscreen_->Bind();
    Draw(world, width, height, OffscreenComposite());
    offscreen_->ReadBack(rgba);
    return true;
}

void Renderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
    ReadFramebuffer(width, height, rgba);
}

bool Renderer::ServeCaptures(World& world) {
    if (!world.HasService<ScreenCapture>() || world.Service<ScreenCapture>().Pending().empty())
        return true;
    const Screen& screen = world.Service<Screen>();
    bool all = true;
    for (const CaptureRequest& request : world.Service<ScreenCapture>().TakePending()) {
        int w = screen.Width() * request.sizeMultiplier;
        int h = screen.Height() * request.sizeMultiplier;
        // A capture target is large (several samples at three times the screen): made for the
        // capture and let go straight after, not kept like the frame-sized one.
        RenderTarget target;
        bool ok = target.Create(w, h, OffscreenTargetSamples());
        if (ok) {
            target.Bind();
            Draw(world, w, h, OffscreenComposite());
            target.ReadBack(captureBuffer_);
            ok = WritePng(request.fileName, w, h, captureBuffer_);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        log_.Write(ok ? "Screenshot saved: " + request.fileName + " (" + std::to_string(w) + "x" +
                            std::to_string(h) + ")"
                      : "Screenshot failed: " + request.fileName + " (" + std::to_string(w) + "x" +
                            std::to_string(h) + ")");
        all = all && ok;
    }
    captureBuffer_.clear();
    captureBuffer_.shrink_to_fit();
    return all;
}

}  // namespace tumbler
