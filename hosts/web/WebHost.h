#pragma once
// The game on a web page: a WebGL2 context on the page's canvas with the renderer, the canvas kept
// at its CSS size times the device pixel ratio (at most 2), the safe-area insets, touch and mouse,
// OpenAL sound, vibration, notifications and the browser service. It pauses and falls silent while
// the page is hidden, and stops drawing while the WebGL context is lost, then builds the renderer
// anew when the context comes back.
//
// Order of use: make the World, Open the host (it installs the page's services, the audio device
// among them, which sources must find when they are created), build the scene, then call Frame from
// every animation frame. The world must outlive the host.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hosts/web/FrameTimer.h"

namespace tumbler {

class OpenAlDevice;
class Renderer;
class WebInput;
class WebNotifications;
class World;

class WebHost {
public:
    static constexpr const char* kCanvas = "#canvas";
    static constexpr float kMaxPixelRatio = 2.0f;

    // Null, with the reason in `error`, when the page cannot run the game (no WebGL2).
    static std::unique_ptr<WebHost> Open(World& world, const std::string& fontPath, std::string& error);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // One animation frame at the browser's timestamp (milliseconds): input, the world's step, sound,
    // notifications, drawing.
    void Frame(double timestampMs);

    // Draws the world once more as it stands, unstepped, and reads back the pixels at `count` points
    // (x, y pairs in drawable pixels from the top-left corner) into rgba. False while nothing can be
    // drawn.
    bool RedrawAndRead(const int* points, int count, std::uint8_t* rgba);

    World& GetWorld() { return world_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Drawable pixels per CSS pixel.
    float PixelScale() const { return scale_; }
    bool Hidden() const { return hidden_; }
    bool ContextLost() const { return lost_; }
    std::int64_t FramesDrawn() const { return framesDrawn_; }
    int RendererBuilds() const { return rendererBuilds_; }
    // The OpenAL device, or null when the page has no audio.
    OpenAlDevice* Audio() const { return audio_; }

    // Replays: the world's own input each frame after the page's (the recorder, or a replay's input),
    // the step of each frame from the time that passed, and what follows each step; and whether the
    // page's touches and keys reach the world (not while a replay plays).
    void SetReplayHooks(std::function<void()> input, std::function<float(float)> step,
                        std::function<void(float)> after) {
        replayInput_ = std::move(input);
        replayStep_ = std::move(step);
        afterStep_ = std::move(after);
    }
    void SetPageInput(bool enabled) { pageInput_ = enabled; }

    // What the page's listeners call.
    void VisibilityChanged(bool hidden);
    void ContextLostChanged(bool lost);

private:
    WebHost(World& world, std::string fontPath);
    bool Start(std::string& error);
    bool BuildRenderer();
    void UpdateCanvas();

    World& world_;
    std::string fontPath_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WebInput> input_;
    OpenAlDevice* audio_ = nullptr;              // owned by the world
    WebNotifications* notifications_ = nullptr;  // owned by the world
    FrameTimer timer_;
    int width_ = 0, height_ = 0;
    float cssWidth_ = 0.0f, cssHeight_ = 0.0f;
    double ratio_ = 0.0;
    float scale_ = 1.0f;
    bool hidden_ = false;
    bool lost_ = false;
    bool rebuildRenderer_ = false;
    float pausedTimeScale_ = 1.0f;
    double notificationTimer_ = 0.0;
    std::int64_t framesDrawn_ = 0;
    int rendererBuilds_ = 0;
    std::function<void()> replayInput_;
    std::function<float(float)> replayStep_;
    std::function<void(float)> afterStep_;
    bool pageInput_ = true;
};

}  // namespace tumbler
