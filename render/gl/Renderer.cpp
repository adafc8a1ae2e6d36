#include "render/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/Log.h"
#include "platform/Mesh.h"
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
      sprites_(std::make_unique<QuadBatch>(false)),
      ui_(std::make_unique<QuadBatch>(true)),
      textures_(std::make_unique<TextureCache>()),
      layers_(std::make_unique<SpriteLayers>()),
      atlas_(std::make_unique<GlyphAtlas>()) {
    // The glyphs are unpacked while the GL compiles; only then is it asked how the programs went, once
    // for them all (each question waits for the GL to catch up).
    glFlush();
    if (atlas_->LoadCompiled(log_))
        textures_->LoadGlyphs(*atlas_);
    meshes_->Check();
    sprites_->Check(log_);
    ui_->Check(log_);
}

Renderer::~Renderer() {
    if (warmFence_ != nullptr)
        glDeleteSync(static_cast<GLsync>(warmFence_));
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
        // Whether the GL takes a new target is asked in the first frame after Warm, not in Warm's,
        // which would wait for the GL to catch up.
        scaled = scene_->Ensure(sceneWidth, sceneHeight, smoothed ? 0 : options_.offscreenSamples) &&
                 (warming_ || scene_->Complete());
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

void Renderer::Warm(int width, int height) {
    GLint frameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    // The window's framebuffer is stood in for by one of its kind as the GL's pipelines tell it (8-bit
    // colour, packed depth and stencil, no samples): a draw into the window would be sent to the screen.
    constexpr int kSide = 64;
    GLuint colour = 0, depth = 0, target = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSide, kSide);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);

    // One small triangle in the corner where clip space starts, which is also the corner of the
    // stand-in's pixels: front-facing, turned clockwise on screen as the mesh builder turns them,
    // with the eye on the side its normal points to.
    if (!warmMesh_) {
        warmMesh_ = std::make_shared<Mesh>();
        const Vec3 corner[] = {{-1.0f, -1.0f, 0.5f}, {-1.0f, -0.9f, 0.5f}, {-0.9f, -1.0f, 0.5f}};
        const std::uint32_t triangle[] = {0, 1, 2};
        warmMesh_->SetPositions(corner);
        warmMesh_->SetTriangles(triangle);
    }
    FrameDescription frame;
    frame.hasCamera = true;
    frame.hasBackdrop = true;
    frame.view.width = width;
    frame.view.height = height;
    frame.view.cameraPosition = {-1.0f, -1.0f, -10.0f};
    frame.screenWidth = width;
    frame.screenHeight = height;
    auto mesh = [&](LayerClass layer, Material::Shading shading, Material::Blend blend, bool depthWrite) {
        MeshDraw draw;
        draw.mesh = &warmMesh_;
        draw.shading = shading;
        draw.blend = blend;
        draw.layer = layer;
        draw.depthWrite = depthWrite;
        frame.meshes.push_back(draw);
    };
    // What the start screen draws: the backdrop and the tower's kinds of shading. What play adds later
    // (the fade, additive particles) is built when it first comes, as before.
    mesh(LayerClass::Background, Material::Shading::Unlit, Material::Blend::Opaque, false);
    for (Material::Shading shading :
         {Material::Shading::VertexColor, Material::Shading::Lit, Material::Shading::Unlit})
        mesh(LayerClass::World, shading, Material::Blend::Opaque, true);
    auto quad = [](std::vector<Quad>& quads, Vec2 from, Vec2 to, Material::Blend blend) {
        Quad q;
        q.corners[0] = {{from.x, from.y, 0.5f}, {0.0f, 0.0f}};
        q.corners[1] = {{to.x, from.y, 0.5f}, {1.0f, 0.0f}};
        q.corners[2] = {{to.x, to.y, 0.5f}, {1.0f, 1.0f}};
        q.corners[3] = {{from.x, to.y, 0.5f}, {0.0f, 1.0f}};
        q.blend = blend;
        quads.push_back(q);
    };
    // Sprites in clip space (the view is the identity); the user interface in the screen's pixels,
    // whose bottom rows are the stand-in's.
    quad(frame.worldQuads, {-1.0f, -1.0f}, {-0.9f, -0.9f}, Material::Blend::Alpha);
    const auto bottom = static_cast<float>(height);
    quad(frame.uiQuads, {0.0f, bottom - kSide / 2.0f}, {kSide / 2.0f, bottom}, Material::Blend::Alpha);
    warming_ = true;
    Draw(frame, options_.sceneTarget ? Composite::Scaled : Composite::Direct);
    warming_ = false;

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameBuffer));
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    // Sent now: the GL works through it while the caller's next steps run. The fence also makes a GL
    // that holds its commands until something waits on them (ANGLE) hand them on at the flush.
    if (warmFence_ != nullptr)
        glDeleteSync(static_cast<GLsync>(warmFence_));
    warmFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    warmPolls_ = 0;
    glFlush();
}

void Renderer::Prepare(World& world, int width, int height) {
    gather_.Gather(world, width, height, frameNumber_, *atlas_, frame_);
    stats_ = {};
    for (const MeshDraw& m : frame_.meshes)
        meshes_->Arena().Prepare(*m.mesh, stats_);
    // The world's images live as layers of one texture, the interface's as textures of their own.
    for (const Quad& q : frame_.worldQuads)
        layers_->Resolve(q.texture, stats_);
    for (const Quad& q : frame_.uiQuads)
        textures_->Resolve(q.texture, stats_);
}

bool Renderer::Warmed() {
    if (warmFence_ == nullptr)
        return true;
    GLint status = GL_UNSIGNALED;
    glGetSynciv(static_cast<GLsync>(warmFence_), GL_SYNC_STATUS, 1, nullptr, &status);
    // A GL that never tells is not waited for beyond a moment.
    constexpr int kMostPolls = 30;
    if (status != GL_SIGNALED && ++warmPolls_ < kMostPolls)
        return false;
    glDeleteSync(static_cast<GLsync>(warmFence_));
    warmFence_ = nullptr;
    return true;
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
