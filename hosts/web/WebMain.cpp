#include "hosts/web/WebMain.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "hosts/web/WebHost.h"
#include "hosts/web/WebPage.h"
#include "hosts/web/WebSession.h"
#include "shell/Replay.h"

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

void Fail(const std::string& error) {
    std::fprintf(stderr, "tumbler: %s\n", error.c_str());
    tumbler_page_fail(error.c_str());
}

// The last step of the start, in a task of its own: the browser gets to run what waited behind the
// ones before (input, the loader's own work) instead of one long task holding the page.
void StartGame(void* user) {
    std::unique_ptr<WebSession> session(static_cast<WebSession*>(user));
    std::string error;
    if (!session->StartGame(error)) {
        Fail(error);
        return;
    }
    g_session = std::move(session);
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
}

// The second step: the data folder, the content and the scene's first half; the game is the next's.
void AssembleScene(void* user) {
    std::unique_ptr<WebSession> session(static_cast<WebSession*>(user));
    std::string error;
    if (!session->AssembleScene(error)) {
        Fail(error);
        return;
    }
    emscripten_async_call(StartGame, session.release(), 0);
}

// The replay the page's address holds, when it holds one this game can play.
std::optional<Replay> AddressReplay() {
    std::string text(4 * Replay::kMaxBytes / 3 + 16, '\0');
    const int length = tumbler_page_replay_fragment(text.data(), static_cast<int>(text.size()));
    if (length <= 0)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    ReplayDecodeError error;
    auto replay = ReplayCodec::FromLink(text, error);
    if (!replay) {
        std::fprintf(stderr, "tumbler: the address holds a replay that cannot be played: %s\n",
                     error.message.c_str());
        tumbler_page_replay_refused(error.message.c_str());
    }
    return replay;
}

}  // namespace

WebSession* ActiveWebSession() {
    return g_session.get();
}

int RunWeb() {
    std::optional<Replay> replay = AddressReplay();
    const std::uint64_t seed = replay ? replay->gameSeed : SessionSeed();
    auto session = std::make_unique<WebSession>(seed, std::move(replay));
    std::string error;
    if (!session->StartHost(error)) {
        Fail(error);
        return 3;
    }
    emscripten_async_call(AssembleScene, session.release(), 0);
    return 0;
}

}  // namespace tumbler
