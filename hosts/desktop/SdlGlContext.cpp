#include "hosts/desktop/SdlGlContext.h"

#include <SDL.h>

#include <cstring>

#include "hosts/desktop/WindowIcon.h"
#include "platform/Log.h"

// g++ names AddressSanitizer with a macro, clang 14 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TUMBLER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUMBLER_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TUMBLER_ADDRESS_SANITIZER)
#include <dlfcn.h>
#include <link.h>

// Mesa keeps some allocations for the life of the process and its drivers are unloaded at exit,
// which leaves the leak checker with nameless frames. Pinned in memory the drivers can be named, and
// their allocations set aside: they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:"
           "libglapi\nleak:libdbus-1.so\nleak:libX11.so\n";
}

namespace {
int PinModule(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name != nullptr &&
        (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libLLVM") != nullptr ||
         std::strstr(name, "libgallium") != nullptr || std::strstr(name, "mesa") != nullptr)) {
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
void PinDriverModules() {
    dl_iterate_phdr(PinModule, nullptr);
}
}  // namespace
#else
namespace {
void PinDriverModules() {}
}  // namespace
#endif

namespace tumbler {

namespace {

SDL_Window* CreateWindow(const SdlGlContext::Settings& s, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    return SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                            s.height, flags);
}

}  // namespace

std::unique_ptr<SdlGlContext> SdlGlContext::Open(const Settings& settings, std::string& error, Log& log) {
    std::unique_ptr<SdlGlContext> c(new SdlGlContext());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    c->ownsVideo_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    c->headless_ =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // SDL falls back to drawing offscreen when it finds no display. Asked for by name that is how
    // scripts and tests draw; arrived at by itself it means the player would see no window at all.
    if (c->headless_ && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        error = "no display to open a window on (SDL_VIDEODRIVER=offscreen draws without one)";
        return nullptr;
    }

    // Multisampling first; some drivers refuse it, and a plain window beats none.
    int samples = settings.samples;
    SDL_Window* window = CreateWindow(settings, samples);
    SDL_GLContext gl = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (gl == nullptr && samples > 0) {
        if (window != nullptr)
            SDL_DestroyWindow(window);
        samples = 0;
        window = CreateWindow(settings, 0);
        gl = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    }
    if (window == nullptr || gl == nullptr) {
        error = std::string("no OpenGL ES 3 window (video driver ") + (driver != nullptr ? driver : "none") +
                "): " + SDL_GetError();
        if (window != nullptr)
            SDL_DestroyWindow(window);
        return nullptr;
    }
    c->window_ = window;
    c->context_ = gl;
    SetWindowIcon(window, log);
    PinDriverModules();
    int got = 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) == 0)
        c->samples_ = got;
    // Adaptive vsync when it exists, plain vsync otherwise.
    c->vsync_ = settings.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!settings.vsync)
        SDL_GL_SetSwapInterval(0);
    // The offscreen driver grants the sample attributes and still draws single-sampled: the log
    // says what reaches the pixels, and captures go through the renderer's multisampled target.
    const std::string sampling =
        c->headless_ ? "window drawn without multisampling" : std::to_string(c->samples_) + "x multisampling";
    log.Write(std::string("Desktop: ") + (driver != nullptr ? driver : "?") + " video, " + sampling +
              ", vsync " + (c->vsync_ ? "on" : "off"));
    return c;
}

SdlGlContext::~SdlGlContext() {
    if (context_ != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    if (ownsVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGlContext::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlGlContext::WindowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void SdlGlContext::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

void SdlGlContext::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace tumbler
