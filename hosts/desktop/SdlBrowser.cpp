/*
 * Passes an address to SDL_OpenURL; a failure is only logged, with SDL's reason, and the caller is
 * not told.
 */
#include "hosts/desktop/SdlBrowser.h"

#include <SDL.h>

#include "platform/World.h"

namespace tumbler {

SdlBrowser::SdlBrowser(World& world) : SystemBrowser(world), log_(world.Logger()) {}

void SdlBrowser::Launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log_.Write("SystemBrowser: could not open \"" + url + "\": " + SDL_GetError());
    }
}

}  // namespace tumbler
