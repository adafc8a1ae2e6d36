#pragma once
// An SDL window with an OpenGL ES 3 context current on it: multisampled when the driver offers it,
// portrait by default, resizable, pixel-density aware. Under SDL's offscreen video driver it needs no
// display, which is how tests and scripts draw. SDL types are only forward-declared here.

#include <memory>
#include <string>

struct SDL_Window;

namespace tumbler {

class Log;

class SdlGlContext {
public:
    struct Settings {
        std::string title = "Tumbler";
        int width = 540;
        int height = 960;
        bool resizable = true;
        bool vsync = true;
        int samples = 4;  // 0 turns multisampling off
    };

    // Null, with the reason in `error`, when there is no display or no GL ES 3 context.
    static std::unique_ptr<SdlGlContext> Open(const Settings& settings, std::string& error, Log& log);
    ~SdlGlContext();
    SdlGlContext(const SdlGlContext&) = delete;
    SdlGlContext& operator=(const SdlGlContext&) = delete;

    SDL_Window* Window() const { return window_; }
    // The drawable's size in pixels (more than the window's size on a high-density screen).
    void DrawableSize(int& width, int& height) const;
    // The window's size in screen coordinates, as mouse positions come.
    void WindowSize(int& width, int& height) const;
    void SetSize(int width, int height);
    void Swap();
    int Samples() const { return samples_; }
    bool VsyncOn() const { return vsync_; }
    // Whether the video driver draws to no screen (offscreen, dummy): nothing to wait for then.
    bool Headless() const { return headless_; }

private:
    SdlGlContext() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    int samples_ = 0;
    bool vsync_ = false;
    bool headless_ = false;
    bool ownsVideo_ = false;
};

}  // namespace tumbler
