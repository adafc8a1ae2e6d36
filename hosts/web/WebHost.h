#pragma once
// The game on a web page: a WebGL2 context on the page's canvas with the renderer, the canvas kept
// at its CSS size times the device pixel ratio (up to 3), the 3D scene at a render scale kept by the
// measured frame times (the user interface always at the canvas's full size), the safe-area insets,
// touch and mouse over the whole page, OpenAL sound from the first touch on, vibration,
// notifications and the browser service. Hidden or out of focus, it pauses the game the way its
// pause button does; while hidden it falls silent and draws nothing. A lost WebGL context stops the
// drawing until the context comes back and the renderer is built anew. Storage trouble (no IndexedDB,
// refused, full) is reported once through ReportStorageProblem, and the game plays on.
//
// Order of use: make the World, Open the host (it installs the page's services: the audio device
// that sources announce themselves to among them), build the scene, then call Frame from every
// animation frame. The world must outlive the host.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hosts/web/FrameTimer.h"
#include "render/RenderScale.h"

namespace tumbler {

class OpenAlDevice;
class Renderer;
class WebInput;
class WebNotifications;
class World;

// What can keep the page's progress from being stored, as the page found it.
enum class StorageProblem : int {
    None = 0,
    NoIndexedDb = 1,  // the browser has no IndexedDB (some private windows, some embedded views)
    Refused = 2,      // IndexedDB would not open (private mode, blocked by a setting)
    Full = 3,         // a write failed for want of space
};

class WebHost {
public:
    static constexpr const char* kCanvas = "#canvas";
    // The element over the whole page that takes touches and clicks (the canvas is inside it).
    static constexpr const char* kSurface = "#stage";
    static constexpr float kMaxPixelRatio = 3.0f;

    // Null, with the reason in `error`, when the page cannot run the game (no WebGL2).
    static std::unique_ptr<WebHost> Open(World& world, std::string& error);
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

    // Called when the page is hidden or loses the focus, before the game's clock stops.
    void SetPauseHandler(std::function<void()> pause) { pause_ = std::move(pause); }

    // The one place the page's storage trouble is told: the log gets one line per kind of trouble
    // ("Storage: progress will not be kept on this device (...)") and the game plays on; the start
    // screen's notice reads StorageTrouble().
    void ReportStorageProblem(StorageProblem problem);
    StorageProblem StorageTrouble() const { return storage_; }

    World& GetWorld() { return world_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Drawable pixels per CSS pixel.
    float PixelScale() const { return scale_; }
    // The share of the canvas's width and height the 3D scene is drawn at.
    float SceneScale() const { return sceneScale_.Scale(); }
    bool Hidden() const { return hidden_; }
    bool Focused() const { return focused_; }
    bool ContextLost() const { return lost_; }
    std::int64_t FramesDrawn() const { return framesDrawn_; }
    int RendererBuilds() const { return rendererBuilds_; }
    // The OpenAL device once the first touch made it, else null.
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
    void FocusChanged(bool focused);
    void ContextLostChanged(bool lost);
    // The end of a touch or click, or a key: the browser lets a page make sound from here on.
    void Gesture();

private:
    explicit WebHost(World& world);
    bool Start(std::string& error);
    bool BuildRenderer();
    void UpdateCanvas();
    void Pause();
    void StartAudio();

    World& world_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WebInput> input_;
    OpenAlDevice* audio_ = nullptr;              // owned by the world
    std::unique_ptr<OpenAlDevice> openedAudio_;  // made by the first touch, not yet the world's
    WebNotifications* notifications_ = nullptr;  // owned by the world
    std::function<void()> pause_;
    FrameTimer timer_;
    RenderScale sceneScale_;
    int width_ = 0, height_ = 0;
    float cssWidth_ = 0.0f, cssHeight_ = 0.0f;
    double ratio_ = 0.0;
    float scale_ = 1.0f;
    bool hidden_ = false;
    bool focused_ = true;
    bool lost_ = false;
    bool rebuildRenderer_ = false;
    bool audioTried_ = false;
    bool audioScheduled_ = false;
    bool clockStopped_ = false;
    float pausedTimeScale_ = 1.0f;
    double notificationTimer_ = 0.0;
    std::int64_t framesDrawn_ = 0;
    int rendererBuilds_ = 0;
    StorageProblem storage_ = StorageProblem::None;
    unsigned storageReported_ = 0;  // one bit per kind already logged
    std::function<void()> replayInput_;
    std::function<float(float)> replayStep_;
    std::function<void(float)> afterStep_;
    bool pageInput_ = true;
};

}  // namespace tumbler
