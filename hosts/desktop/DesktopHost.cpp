/*
 * Runs a world in a desktop window: Start brings up SDL, the GL context and the renderer, then
 * installs audio, haptics, browser and notification services in the world. Run or RunFixedStep
 * calls Frame repeatedly, and each Frame passes on events, steps the world, syncs the sound, draws
 * and swaps. Quit requests from the window, keyboard, game or a callback all meet in one flag,
 * which Frame reports at its end. Several services are owned by the world while the host keeps
 * plain pointers to them, so the world must outlive the host.
 */
#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <cmath>
#include <limits>

#include "hosts/common/OpenAlDevice.h"
#include "hosts/common/PointerTracker.h"
#include "hosts/desktop/ControllerHaptics.h"
#include "hosts/desktop/DesktopNotifications.h"
#include "hosts/desktop/SdlBrowser.h"
#include "hosts/desktop/SdlGlContext.h"
#include "platform/HostQuit.h"
#include "platform/InputState.h"
#include "platform/LocalClock.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "render/PngFile.h"
#include "render/gl/Renderer.h"

namespace tumbler {

// Construction only stores references and options; everything that can fail is in Start. When
// Start fails, the half-built host is destroyed here, so the destructor must cope with any stage
// Start may have reached.
std::unique_ptr<DesktopHost> DesktopHost::Open(World& world, const DesktopOptions& options,
                                               std::string& error) {
    std::unique_ptr<DesktopHost> host(new DesktopHost(world, options));
    if (!host->Start(error))
        return nullptr;
    return host;
}

DesktopHost::DesktopHost(World& world, const DesktopOptions& options) : world_(world), options_(options) {}

DesktopHost::~DesktopHost() {
    // GL objects go while their context is still there; controllers close before SDL does.
    renderer_.reset();
    // The object belongs to the world's Haptics service; the pointer is still null when Start
    // failed before creating it.
    if (haptics_ != nullptr)
        haptics_->CloseAll();
    context_.reset();
    if (sdlStarted_)
        SDL_Quit();
}

bool DesktopHost::Start(std::string& error) {
    Log& log = world_.Logger();
    // Without this hint SDL swallows the click that gives the window focus; with it that click
    // also arrives as a button press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL did not start: ") + SDL_GetError();
        return false;
    }
    // Set as soon as SDL is up, so that a failure in any later step still ends in SDL_Quit.
    sdlStarted_ = true;
    SdlGlContext::Settings settings;
    settings.title = options_.title;
    settings.width = options_.width;
    settings.height = options_.height;
    settings.vsync = options_.vsync;
    context_ = SdlGlContext::Open(settings, error, log);
    if (!context_)
        return false;
    renderer_ = Renderer::Create(log);
    if (!renderer_) {
        error = "the renderer cannot run on this GL context (see the log)";
        return false;
    }
    // A window that draws single-sampled (the offscreen driver's, or a driver that refused samples) is
    // most likely rasterised in software, where four samples a pixel cost more than the rest of the
    // frame: there every picture is smoothed by the post pass instead. A multisampled window keeps
    // multisampling for its pictures too.
    if (context_->Headless() || context_->Samples() == 0) {
        renderer_->Options().antialiasing = Antialiasing::PostPass;
        renderer_->Options().postPassOnScreen = true;
        log.Write("Renderer: the window, screenshots and captures antialiased by a post pass (FXAA)");
    } else {
        log.Write("Renderer: the window at " + std::to_string(context_->Samples()) +
                  "x multisampling, screenshots and captures at " +
                  std::to_string(renderer_->Options().offscreenSamples) + "x");
    }

    if (world_.HasService<AudioDevice>() && !world_.Service<AudioDevice>().Sources().empty()) {
        log.Write("Audio: sources were made before the desktop host opened; they stay silent");
    }
    if (auto device = OpenAlDevice::Open(
            world_, options_.audioDevice.empty() ? nullptr : options_.audioDevice.c_str())) {
        // The pointer is taken before ownership moves to the world, because Frame needs the
        // concrete type to call Sync. Without a device it stays null and Frame skips the call.
        audio_ = device.get();
        log.Write("Audio: OpenAL on \"" + device->DeviceName() + "\"");
        world_.SetService<AudioDevice>(std::move(device));
    } else {
        log.Write("Audio: no sound device; the game runs silent");
    }

    auto haptics = std::make_unique<ControllerHaptics>(world_);
    // Missing controller support is not fatal: the service is installed either way, only without
    // opening any controllers.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        haptics->OpenAttached();
    } else {
        log.Write(std::string("Haptics: no controller support (") + SDL_GetError() + ")");
    }
    haptics_ = haptics.get();
    world_.SetService<Haptics>(std::move(haptics));
    world_.SetService<SystemBrowser>(std::make_unique<SdlBrowser>(world_));
    auto notifications = std::make_unique<DesktopNotifications>(world_);
    notifications_ = notifications.get();
    world_.SetService<Notifications>(std::move(notifications));

    // A frame rate the game has already set wins; the option only fills in for zero or less.
    if (world_.Clock().TargetFrameRate() <= 0)
        world_.Clock().SetTargetFrameRate(options_.targetFrameRate);
    // A window can be closed from inside the game: the pause menu gets its QUIT control.
    world_.Service<HostQuit>().Offer();
    pointer_ = std::make_unique<PointerTracker>(world_.Service<InputState>());
    // Gives the world its real size and density before the first frame, rather than during it.
    UpdateScreen();
    return true;
}

// Density is drawable pixels per window unit: a 2880-pixel drawable in a 1440-wide window gives 2,
// so the fallback is 96 x 2 = 192 dpi when SDL cannot tell. A window width of zero counts as
// density 1. Called every frame, it touches the Screen only when size or dpi differs.
void DesktopHost::UpdateScreen() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    context_->DrawableSize(pw, ph);
    context_->WindowSize(ww, wh);
    float density = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || !(dpi > 0.0f))
        dpi = 96.0f * density;
    Screen& screen = world_.Service<Screen>();
    if (screen.Width() != pw || screen.Height() != ph || screen.Dpi() != dpi)
        screen.Set(pw, ph, dpi);
}

void DesktopHost::Resize(int width, int height) {
    context_->SetSize(width, height);
    UpdateScreen();
}

// Freezes the world by a zero time scale and later restores the scale it had, which need not be 1.
// The flag makes repeated events harmless: a second focus loss would otherwise save the zero as
// the scale to return to, and a gain without a loss would restore a value never saved.
void DesktopHost::DefaultFocus(bool focused) {
    FrameClock& clock = world_.Clock();
    if (!focused && !pausedByFocus_) {
        pausedTimeScale_ = clock.TimeScale();
        clock.SetTimeScale(0.0f);
        pausedByFocus_ = true;
    } else if (focused && pausedByFocus_) {
        clock.SetTimeScale(pausedTimeScale_);
        pausedByFocus_ = false;
    }
}

// The held pointer is let go first, so the up reaches the input state before the handler or the
// default pause reacts. An installed handler replaces the default pause entirely.
void DesktopHost::FocusChanged(bool focused) {
    if (!focused)
        pointer_->ReleaseAll();
    if (focusHandler_) {
        focusHandler_(focused);
    } else {
        DefaultFocus(focused);
    }
}

void DesktopHost::HandleEvents() {
    // Mouse events come in window units and finger events as fractions of the window, so each has
    // its own conversion to drawable pixels. With a 1280x720 window on a 2560x1440 drawable, a
    // mouse at (100, 50) becomes (200, 100) and a finger at (0.5, 0.5) becomes (1280, 720).
    int pw = 0, ph = 0, ww = 0, wh = 0;
    context_->DrawableSize(pw, ph);
    context_->WindowSize(ww, wh);
    float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    auto mouse = [&](int x, int y) { return Vec2{static_cast<float>(x) * sx, static_cast<float>(y) * sy}; };
    auto finger = [&](float x, float y) {
        return Vec2{x * static_cast<float>(pw), y * static_cast<float>(ph)};
    };
    InputState& input = world_.Service<InputState>();

    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // While a replay plays, its own input is the world's; the viewer's pointer would change it.
        const bool pointerEvent = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                                  e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERDOWN ||
                                  e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
        if (!windowInput_ && pointerEvent)
            continue;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    FocusChanged(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    FocusChanged(true);
                break;
            // Touches also arrive as synthetic mouse events; the finger events carry them.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    pointer_->MouseDown(mouse(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    pointer_->MouseUp(mouse(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer_->MouseMove(mouse(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                pointer_->FingerDown(e.tfinger.fingerId, finger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                pointer_->FingerUp(e.tfinger.fingerId, finger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                pointer_->FingerMove(e.tfinger.fingerId, finger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_KEYDOWN:
                // Ctrl+Q closes the window, as desktop programs do, whatever the game shows (a replay
                // playing too); the key itself does not reach the game.
                if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL) != 0) {
                    quit_ = true;
                    break;
                }
                // Auto-repeat sends further key-downs while a key is held; only the first one
                // counts as a press.
                if (e.key.repeat != 0 || !windowInput_)
                    break;
                if (e.key.keysym.sym == SDLK_SPACE)
                    pointer_->SpaceDown();
                input.OnKeyDown(SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                // Not gated by windowInput_, so a space held when window input is switched off can
                // still be let go; SpaceUp ignores a release without a press.
                if (e.key.keysym.sym == SDLK_SPACE)
                    pointer_->SpaceUp();
                break;
            case SDL_CONTROLLERDEVICEADDED:
                haptics_->OnDeviceAdded(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                haptics_->OnDeviceRemoved(e.cdevice.which);
                break;
            default:
                break;
        }
    }
}

// The order matters: events and the input source come before the step so that it sees this frame's
// input, and drawing comes after it to show the result. A quit raised along the way does not cut
// the frame short; it is still stepped, drawn and swapped, and only then does the return value end
// the loop.
bool DesktopHost::Frame(float realDelta) {
    world_.Service<InputState>().BeginFrame();
    HandleEvents();
    if (stopRequest_ && stopRequest_())
        quit_ = true;
    UpdateScreen();
    // At a fixed 60 frames per second, frame 90 starts at 90 / 60 = 1.5 seconds exactly, with no
    // rounding error gathered from 90 additions.
    if (inputSource_) {
        // Under a fixed step the frame's start is counted, not summed, so that it lands on the same
        // instants as a headless run's.
        inputSource_(options_.fixedFrameRate ? static_cast<double>(frames_) / *options_.fixedFrameRate
                                             : stepped_);
    }
    // A step source may stretch or replace the time the world advances by; the host's own clocks
    // below keep counting the real delta.
    const float delta = stepSource_ ? stepSource_(realDelta) : realDelta;
    world_.Step(delta);
    if (afterStep_)
        afterStep_(delta);
    // The game's QUIT, pressed by the player: a replay's own presses are not the viewer's to act on.
    if (windowInput_ && world_.Service<HostQuit>().Requested())
        quit_ = true;
    stepped_ += realDelta;
    ++frames_;
    if (audio_ != nullptr)
        audio_->Sync();
    // Polls about once a second. The remainder is dropped at each poll, so with frames of 0.4
    // seconds it happens every 1.2 seconds.
    notificationTimer_ += realDelta;
    if (notificationTimer_ >= 1.0) {
        notificationTimer_ = 0.0;
        notifications_->Poll(world_.Service<LocalClock>().Now());
    }
    const Screen& screen = world_.Service<Screen>();
    renderer_->Render(world_, screen.Width(), screen.Height());
    // Captures are served before the swap, from the world as this frame left it.
    renderer_->ServeCaptures(world_);
    drewFrame_ = true;
    context_->Swap();
    renderer_->FrameQueued();
    return !quit_;
}

bool DesktopHost::CopyToClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0)
        return true;
    world_.Logger().Write(std::string("Desktop: cannot copy to the clipboard: ") + SDL_GetError());
    return false;
}

bool DesktopHost::WriteLastFrame(const std::string& path) {
    // The back buffer is undefined after a swap: draw the world as it stands once more, unstepped,
    // into the renderer's offscreen target, antialiased whatever the window's own framebuffer has.
    const Screen& screen = world_.Service<Screen>();
    // The file is written only if the pixels could be read; either failure gives false and the
    // same log line.
    bool ok = renderer_->RenderToPixels(world_, screen.Width(), screen.Height(), pixels_) &&
              WritePng(path, screen.Width(), screen.Height(), pixels_);
    world_.Logger().Write(ok ? "Desktop: wrote the last frame to " + path + " (" +
                                   renderer_->OffscreenAntialiasing() + ")"
                             : "Desktop: could not write " + path);
    return ok;
}

// Sleeps away what is left of the frame's interval, counted from frameStart. At 60 fps a frame
// that took 10 ms leaves about 6.67 ms, cut to a 6 ms delay since SDL_Delay takes whole
// milliseconds. The world's own rate is preferred over the option, and if neither is positive
// there is no wait.
void DesktopHost::WaitForNextFrame(std::uint64_t frameStart) {
    int fps =
        world_.Clock().TargetFrameRate() > 0 ? world_.Clock().TargetFrameRate() : options_.targetFrameRate;
    if (fps <= 0)
        return;
    double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    double remaining = 1.0 / fps - elapsed;
    // Vsync already paced a frame that took its full interval; this only holds back faster displays
    // and windows without vsync (offscreen, minimised).
    if (remaining > 0.001)
        SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
}

int DesktopHost::Run() {
    if (options_.fixedFrameRate)
        return RunFixedStep(*options_.fixedFrameRate);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t previous = SDL_GetPerformanceCounter();
    double elapsed = 0.0;
    // The first frame has no measured predecessor, so it gets the nominal interval, 1/60 second
    // when no rate is set.
    float delta = 1.0f / static_cast<float>(options_.targetFrameRate > 0 ? options_.targetFrameRate : 60);
    while (!quit_) {
        std::uint64_t start = SDL_GetPerformanceCounter();
        if (!Frame(delta))
            break;
        WaitForNextFrame(start);
        std::uint64_t now = SDL_GetPerformanceCounter();
        // Measured from one loop end to the next, so the delta covers the wait as well as the
        // work, and the time limit below counts real time.
        delta = static_cast<float>(static_cast<double>(now - previous) / frequency);
        previous = now;
        elapsed += delta;
        if (options_.seconds && elapsed >= *options_.seconds)
            break;
    }
    return Finish();
}

// Every frame advances by the same delta however long it really took, and WaitForNextFrame is not
// called, so only the swap can pace it. A length of 2.5 seconds at 60 gives 150 frames; without a
// length it runs until something quits.
int DesktopHost::RunFixedStep(double frameRate) {
    // As many frames as a headless run of the same length steps.
    const auto budget = options_.seconds
                            ? static_cast<std::int64_t>(std::llround(*options_.seconds * frameRate))
                            : std::numeric_limits<std::int64_t>::max();
    const auto delta = static_cast<float>(1.0 / frameRate);
    for (std::int64_t f = 0; f < budget && !quit_; ++f) {
        if (!Frame(delta))
            break;
    }
    return Finish();
}

// Gives the process result: 1 only when a requested screenshot could not be written. It must run
// while the host lives, since the picture is drawn anew with the renderer.
int DesktopHost::Finish() {
    if (!options_.screenshot.empty() && !WriteLastFrame(options_.screenshot))
        return 1;
    return 0;
}

}  // namespace tumbler
