#pragma once
// The GLES3 / WebGL2 backend. Gathers a world, as its scene graph stands after a step, into a frame
// description (render/FrameGather.h) and draws only that into the GL context that the host made
// current: the main camera's view (the game camera rig with its shaken child), the "Background"
// layer behind everything, the world's opaque meshes, blended meshes, sprites and particles, the user
// interface, and the "Overlay" layer (the fade) on top. Knows nothing of windows: the host says how
// big the target is.
//
// Also serves screen captures: pending requests of the world's ScreenCapture are drawn again
// offscreen at their multiple of the screen size and written as PNG files.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/FrameDescription.h"
#include "render/FrameGather.h"
#include "render/FrameStats.h"
#include "render/gl/MeshPass.h"

namespace tumbler {

class Camera;
class GlyphAtlas;
class Log;
class Mesh;
class PostPass;
class QuadBatch;
class RenderTarget;
class SceneTarget;
class SpriteLayers;
class TextureCache;
class World;

// How the frames' silhouettes are smoothed.
enum class Antialiasing : std::uint8_t {
    Multisampling,  // captures and offscreen frames through a target of offscreenSamples samples
    PostPass,       // the 3D scene drawn into a plain target and laid over the frame by a smoothing pass
};

struct RendererOptions {
    Antialiasing antialiasing = Antialiasing::Multisampling;
    // With PostPass: the frames drawn into the bound framebuffer (a window's) take the pass too; for
    // a framebuffer that has no samples of its own.
    bool postPassOnScreen = false;
    int offscreenSamples = 4;  // multisampling of captures and offscreen frames
    // The 3D scene drawn into a multisampled target of its own at SceneScale() of the frame's size and
    // laid over the frame before the user interface is drawn at the full size: for a frame buffer
    // without multisampling (a page's canvas) whose fill a render scale keeps within budget.
    bool sceneTarget = false;
    Lighting lighting;
    // How much the backdrop's lower colour veils far geometry (0 turns the veil off).
    float fogStrength = 0.6f;
};

class Renderer {
public:
    // Needs a current GL ES 3 (or WebGL2) context. Null, with the reason in the log, when the
    // context cannot run the renderer's shaders.
    static std::unique_ptr<Renderer> Create(Log& log, const RendererOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into the bound framebuffer, which is width x height pixels.
    void Render(World& world, int width, int height);
    // How the 3D scene reaches the bound framebuffer: drawn into it, or into a target of its own that
    // is laid over it, at a render scale or through the antialiasing pass.
    enum class Composite : std::uint8_t { Direct, Scaled, PostPass };
    // Draws a described frame into the bound framebuffer (the description's view says how big).
    void Draw(const FrameDescription& frame, Composite composite);
    // Draws what a start screen's frame of width x height draws, once each, into a small target of its
    // own (each program under the blending and depth states that frame uses, the scene's target made
    // at its size), so that a GL that builds its pipelines at their first draw, as a software rasteriser
    // does, builds them now and in the background, while the caller goes on, instead of in the first
    // frame that is shown. Leaves the bound framebuffer and the next frame's picture as they were.
    void Warm(int width, int height);
    // Sends what the world's frame would draw from (the meshes' geometry, the images' textures) without
    // drawing it: for the frames that wait on Warmed, so that the first one drawn has less to send.
    void Prepare(World& world, int width, int height);
    // Whether the GL has finished what Warm sent (asked without waiting; after some thirty asks,
    // true regardless): a frame drawn before then would wait for it when shown.
    bool Warmed();
    // The share of the frame's width and height the 3D scene is drawn at, with sceneTarget (0..1].
    void SetSceneScale(float scale);
    float SceneScale() const { return sceneScale_; }
    // What smooths the edges of offscreen pictures (RenderToPixels, captures), for the log:
    // "4x multisampling" or "FXAA post pass".
    std::string OffscreenAntialiasing() const;
    // Draws offscreen at width x height and reads the picture back (RGBA, top row first).
    bool RenderToPixels(World& world, int width, int height, std::vector<std::uint8_t>& rgba);
    // Reads back what the bound framebuffer holds (before the host swaps it away).
    static void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba);
    // After the host has queued a frame for display: keeps at most two frames in flight. A software
    // rasteriser that never waits falls behind, and every frame it holds queued keeps its memory.
    void FrameQueued();
    // Writes the world's pending capture requests; true when every one was written.
    bool ServeCaptures(World& world);

    const FrameStats& LastFrame() const { return stats_; }
    RendererOptions& Options() { return options_; }
    // The camera the last frame was seen through, or none.
    const Camera* LastCamera() const { return gather_.LastCamera(); }
    // The description of the last frame drawn.
    const FrameDescription& LastDescription() const { return frame_; }

private:
    Renderer(Log& log, const RendererOptions& options);
    bool Valid() const;
    void Draw(World& world, int width, int height, Composite composite);
    Composite OffscreenComposite() const;
    int OffscreenTargetSamples() const;
    void DrawQuads(QuadBatch& batch, const std::vector<Quad>& quads);

    Log& log_;
    RendererOptions options_;
    std::unique_ptr<MeshPass> meshes_;
    std::unique_ptr<QuadBatch> sprites_;  // images only: a cheaper shader
    std::unique_ptr<QuadBatch> ui_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteLayers> layers_;  // the world's images, for sprites_
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<RenderTarget> offscreen_;
    std::unique_ptr<SceneTarget> scene_;
    std::unique_ptr<PostPass> post_;
    std::shared_ptr<Mesh> warmMesh_;  // the triangle of Warm's frame
    bool warming_ = false;
    void* warmFence_ = nullptr;  // GLsync
    int warmPolls_ = 0;
    float sceneScale_ = 1.0f;
    FrameGather gather_;
    FrameDescription frame_;
    std::vector<std::uint8_t> captureBuffer_;
    FrameStats stats_;
    std::int64_t frameNumber_ = 0;
    // A fence after each queued frame (GLsync handles); the one two frames back is waited on.
    std::array<void*, 2> fences_{};
    std::size_t nextFence_ = 0;
};

}  // namespace tumbler
