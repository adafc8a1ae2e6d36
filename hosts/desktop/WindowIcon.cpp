/*
 * Finds the application's PNG near the executable, decodes it and gives it to SDL as the window's
 * icon; when that fails it logs the reason and returns normally.
 */
#include "hosts/desktop/WindowIcon.h"

#include <SDL.h>
#include <stb_image.h>

#include "platform/InstalledFiles.h"
#include "platform/Log.h"

#ifndef TUMBLER_APP_ID
#define TUMBLER_APP_ID "io.github.tumbler.Tumbler"
#endif

namespace tumbler {

namespace {
// A size every window manager scales well from, and that the hicolor set has.
constexpr int kIconSize = 64;
}  // namespace

std::string WindowIconFile(const std::string& executableFolder, int size) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    // For size 64 this is 64x64/apps/ plus the application id and .png.
    const std::string file = folder + "/apps/" TUMBLER_APP_ID ".png";
    const std::string installed = "../share/icons/hicolor/" + file;
    const std::string built = "icons/hicolor/" + file;
    return FirstFile(executableFolder, {installed.c_str(), built.c_str()});
}

void SetWindowIcon(SDL_Window* window, Log& log) {
    const std::string path = WindowIconFile(ExecutableFolder(), kIconSize);
    if (path.empty()) {
        log.Write("Desktop: the window has no icon (none installed beside the binary)");
        return;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA whatever channels the file holds, which the 32-bit depth and the w *
    // 4 pitch below rely on.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    SDL_Surface* surface = pixels != nullptr ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4,
                                                                                  SDL_PIXELFORMAT_RGBA32)
                                             : nullptr;
    if (surface == nullptr) {
        log.Write("Desktop: the window has no icon (" + path + " does not read as a picture)");
    } else {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    // The surface borrowed these pixels without copying them, so they go only after it is freed;
    // null from a failed load is accepted here.
    stbi_image_free(pixels);
}

}  // namespace tumbler
