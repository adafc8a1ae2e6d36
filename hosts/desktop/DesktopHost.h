#pragma once
// The game in a window on a desktop: an SDL2 window with a GL ES 3 context and the renderer, the
// world's frame loop at its target frame rate (vsync where the display has it), the pointer from the
// left mouse button, touch and the space bar, keys, pause when the window loses focus, controller
// rumble, the URL opener, desktop notifications and OpenAL sound.
//
// Order of use: make the World, Open the host (it installs the desktop's services, the audio device
// among them, which sources must find when they are created), build the scene, Run. The world must
// outlive the host.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/desktop/DesktopOptions.h"

namespace tumbler {

class ControllerHaptics;
class DesktopNotifications;
class OpenAlDevice;
class PointerTracker;
class Renderer;
class SdlGlContext;
class World;

class DesktopHost {
public:
    // Null, with the reason in `error`, when no window can be opened (no display, no GL ES 3).
    static std::unique_ptr<DesktopHost> Open(World& world, const DesktopOptions& options, std::string& error);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Runs frames until the window is closed or the time limit passes (under a fixed step: until the
    // frames of that much game time are stepped). 0 on a clean exit, 1 when the requested final
    // screenshot could not be written.
    int Run();
    // One frame of realDelta seconds: events, input, the world's step, drawing, captures, the swap.
    // False once the window was asked to close.
    bool Frame(float realDelta);

    // Called with false when the window loses focus and true when it gets it back. Until the game
    // sets its own (its pause panel), the host stops the world's time while the window is away.
    void SetFocusHandler(std::function<void(bool focused)> handler) { focusHandler_ = std::move(handler); }
    // Called each frame after the window's own input and before the world's step, with the game time
    // at the frame's start: where a script or the autoplayer adds its input.
    void SetInputSource(std::function<void(double now)> source) { inputSource_ = std::move(source); }
    // Asked once a frame, with the window's events: true ends the run as closing the window does.
    void SetStopRequest(std::function<bool()> request) { stopRequest_ = std::move(request); }
    // Replays: the step of each frame from the delta that really passed (a replay's own steps), what
    // to do after each step with the delta taken (the recorder), and whether the window's pointer and
    // keys reach the world (not while a replay plays).
    void SetStepSource(std::function<float(float realDelta)> source) { stepSource_ = std::move(source); }
    void SetAfterStep(std::function<void(float delta)> after) { afterStep_ = std::move(after); }
    void SetWindowInput(bool enabled) { windowInput_ = enabled; }
    // Puts text on the system clipboard; false (with the reason logged) when there is none.
    bool CopyToClipboard(const std::string& text);

    // Reads back the frame just drawn (RGBA, top row first) and writes it as a PNG.
    bool WriteLastFrame(const std::string& path);
    void Resize(int width, int height);
    // What the window's focus events do; public so scripts and tests can stand in for the window.
    void FocusChanged(bool focused);

    Renderer& GetRenderer() { return *renderer_; }
    SdlGlContext& Context() { return *context_; }
    World& GetWorld() { return world_; }
    // The OpenAL device, or null when the machine has no sound device (the game then runs silent).
    OpenAlDevice* Audio() const { return audio_; }

private:
    DesktopHost(World& world, const DesktopOptions& options);
    bool Start(std::string& error);
    void HandleEvents();
    void DefaultFocus(bool focused);
    void UpdateScreen();
    void WaitForNextFrame(std::uint64_t frameStart);
    int RunFixedStep(double frameRate);
    int Finish();

    World& world_;
    DesktopOptions options_;
    std::unique_ptr<SdlGlContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PointerTracker> pointer_;
    std::function<void(bool)> focusHandler_;
    std::function<void(double)> inputSource_;
    std::function<bool()> stopRequest_;
    std::function<float(float)> stepSource_;
    std::function<void(float)> afterStep_;
    bool windowInput_ = true;
    // Services the host installed into the world, which owns them; kept to drive them each frame.
    OpenAlDevice* audio_ = nullptr;
    ControllerHaptics* haptics_ = nullptr;
    DesktopNotifications* notifications_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    float pausedTimeScale_ = 1.0f;
    bool pausedByFocus_ = false;
    bool quit_ = false;
    bool drewFrame_ = false;
    double notificationTimer_ = 0.0;
    double stepped_ = 0.0;  // game seconds handed to the world so far
    std::int64_t frames_ = 0;
    bool sdlStarted_ = false;
};

}  // namespace tumbler
