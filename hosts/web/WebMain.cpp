#include "hosts/web/WebMain.h"

#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <random>

#include "hosts/web/WebHost.h"
#include "hosts/web/WebPage.h"
#include "hosts/web/WebSession.h"

namespace tumbler {

namespace {

// The page's one session: the runtime never exits, so it lives as long as the page.
std::unique_ptr<WebSession> g_session;

// The page's animation frames are the game's frame loop: the browser paces them to the screen and
// stops them while the page is hidden.
EM_BOOL OnAnimationFrame(double timestampMs, void*) {
    g_session->Host().Frame(timestampMs);
    return EM_TRUE;
}

std::uint64_t SessionSeed() {
    double asked = tumbler_page_seed();
    if (asked >= 1.0)
        return static_cast<std::uint64_t>(asked);
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ 1u;
}

}  // namespace

WebSession* ActiveWebSession() {
    return g_session.get();
}

int RunWeb() {
    auto session = std::make_unique<WebSession>(SessionSeed());
    std::string error;
    if (!session->Start(error)) {
        std::fprintf(stderr, "tumbler: %s\n", error.c_str());
        tumbler_page_fail(error.c_str());
        return 3;
    }
    g_session = std::move(session);
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return 0;
}

}  // namespace tumbler
