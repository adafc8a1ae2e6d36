// The page's way into the replays: the link to share, and for the browser tests what a replay shows.

#include <emscripten/emscripten.h>

#include <string>

#include "hosts/web/WebReplays.h"
#include "hosts/web/WebSession.h"

namespace {
std::string g_replayAnswer;
}  // namespace

using namespace tumbler;

// The link of the game so far, or an empty text when there is none yet.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbler_replay_link() {
    WebSession* session = ActiveWebSession();
    g_replayAnswer =
        session != nullptr && session->Replays() != nullptr ? session->Replays()->ShareLink() : "";
    return g_replayAnswer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbler_debug_replay() {
    WebSession* session = ActiveWebSession();
    if (session == nullptr || session->Replays() == nullptr)
        return "null";
    g_replayAnswer = session->Replays()->DebugJson();
    return g_replayAnswer.c_str();
}
