// The page's debug hook (window.tumblerDebug, set up by js/pre.js): what the game shows, read from the
// running world, for the browser tests and for a developer at the console. Each answer is JSON in a
// buffer that stays valid until the next call.

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/TopScore.h"
#include "hosts/common/OpenAlDevice.h"
#include "hosts/headless/GameProbe.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebPage.h"
#include "hosts/web/WebSession.h"
#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/AudioSource.h"
#include "platform/JsonText.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "platform/ui/UIRect.h"
#include "shell/EasyHaptic.h"

namespace tumbler {

namespace {

std::string g_answer;

void Add(const char* key, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, ",\"%s\":%.6g", key, value);
    g_answer += buf;
}

void AddText(const char* key, std::string_view text) {
    g_answer += ",\"";
    g_answer += key;
    g_answer += "\":\"";
    AppendJsonEscaped(g_answer, text);
    g_answer += '"';
}

void Add(const char* key, bool value) {
    g_answer += ",\"";
    g_answer += key;
    g_answer += value ? "\":true" : "\":false";
}

}  // namespace

}  // namespace tumbler

using namespace tumbler;

// The trace line of the frame just drawn (the headless host's keys) and the page's own figures.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbler_debug_state() {
    WebSession* session = ActiveWebSession();
    if (session == nullptr)
        return "null";
    WebHost& host = session->Host();
    g_answer.clear();
    FrameState::Read(session->GetWorld(), session->Scene()).AppendJson(g_answer);
    g_answer.pop_back();  // the closing brace: the page's figures follow
    Add("framesDrawn", static_cast<double>(host.FramesDrawn()));
    Add("rendererBuilds", static_cast<double>(host.RendererBuilds()));
    Add("contextLost", host.ContextLost());
    Add("hidden", host.Hidden());
    Add("width", static_cast<double>(host.Width()));
    Add("height", static_cast<double>(host.Height()));
    Add("pixelScale", static_cast<double>(host.PixelScale()));
    Add("sceneScale", static_cast<double>(host.SceneScale()));
    Add("focused", host.Focused());
    Add("storageTrouble", static_cast<double>(static_cast<int>(host.StorageTrouble())));
    Add("audioOpen", host.Audio() != nullptr);
    Add("heapBytes", static_cast<double>(emscripten_get_heap_size()));
    Add("heapTop", static_cast<double>(reinterpret_cast<std::uintptr_t>(sbrk(0))));
    Add("heapInUse", static_cast<double>(mallinfo().uordblks));
    Add("syncPending", tumbler_page_sync_pending() != 0);
    // What the stores hold: the haptics switch and the top score as this page last read or wrote it.
    const World::Scope current(session->GetWorld());  // the switch is read through its static form
    Add("haptics", EasyHaptic::GetEnabled());
    Add("topScore", static_cast<double>(session->GetWorld().Service<PreferenceStore>().GetInt(
                        TopScore::TOPSCORE_PLAYERPREF, 0)));
    g_answer += '}';
    return g_answer.c_str();
}

// Every audio source of the world, as the engine has it and as the sound device plays it:
// {"device":bool,"pendingClips":n,"sources":[{"node","clip","playing","time","volume","al":{...}}]}.
// "al" is what OpenAL itself holds for the source (null before the first touch opens the device).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbler_debug_audio() {
    WebSession* session = ActiveWebSession();
    if (session == nullptr)
        return "null";
    World& world = session->GetWorld();
    const OpenAlDevice* device = session->Host().Audio();
    g_answer = "{\"device\":";
    g_answer += device != nullptr ? "true" : "false";
    Add("pendingClips", static_cast<double>(device != nullptr ? device->PendingClips() : 0));
    g_answer += ",\"sources\":[";
    if (world.HasService<AudioDevice>()) {
        bool first = true;
        for (const AudioSource* source : world.Service<AudioDevice>().Sources()) {
            g_answer += first ? "{" : ",{";
            first = false;
            g_answer += "\"node\":\"";
            AppendJsonEscaped(g_answer, source->Node().Name());
            g_answer += '"';
            AddText("clip", source->Clip() ? std::string_view(source->Clip()->Name()) : std::string_view());
            Add("playing", source->IsPlaying());
            Add("time", static_cast<double>(source->Time()));
            Add("volume", static_cast<double>(source->Volume()));
            if (device == nullptr) {
                g_answer += ",\"al\":null}";
                continue;
            }
            const OpenAlDevice::SourceState al = device->StateOf(*source);
            g_answer += ",\"al\":{\"exists\":";
            g_answer += al.exists ? "true" : "false";
            Add("hasClip", al.hasClip);
            Add("playing", al.playing);
            Add("paused", al.paused);
            Add("looping", al.looping);
            Add("gain", static_cast<double>(al.gain));
            Add("offset", static_cast<double>(al.offset));
            g_answer += "}}";
        }
    }
    g_answer += "]}";
    return g_answer.c_str();
}

// The named control's rectangle in drawable pixels and whether it is live, or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbler_debug_control(const char* name) {
    WebSession* session = ActiveWebSession();
    if (session == nullptr)
        return "null";
    const UIRect* rect = session->Scene().FindControl(name);
    if (rect == nullptr)
        return "null";
    PixelRect r = rect->ScreenRect();
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"x\":%.2f,\"y\":%.2f,\"width\":%.2f,\"height\":%.2f,\"live\":%s}", r.x,
                  r.y, r.width, r.height, rect->Node().ActiveInHierarchy() ? "true" : "false");
    g_answer = buf;
    return g_answer.c_str();
}

// The world drawn once more and read back on a grid: [[fx, fy, r, g, b, a], ...], fx and fy being
// fractions of the canvas from its top-left corner. null while nothing can be drawn.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbler_debug_sample() {
    WebSession* session = ActiveWebSession();
    if (session == nullptr)
        return "null";
    WebHost& host = session->Host();
    constexpr std::array<float, 5> xs{0.02f, 0.25f, 0.5f, 0.75f, 0.98f};
    constexpr std::array<float, 11> ys{0.02f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.98f};
    std::array<int, 2 * xs.size() * ys.size()> points{};
    std::array<std::uint8_t, 4 * xs.size() * ys.size()> rgba{};
    std::size_t n = 0;
    for (float fy : ys) {
        for (float fx : xs) {
            points[2 * n] = static_cast<int>(fx * static_cast<float>(host.Width()));
            points[2 * n + 1] = static_cast<int>(fy * static_cast<float>(host.Height()));
            ++n;
        }
    }
    if (!host.RedrawAndRead(points.data(), static_cast<int>(n), rgba.data()))
        return "null";
    g_answer = "[";
    n = 0;
    char buf[96];
    for (float fy : ys) {
        for (float fx : xs) {
            std::snprintf(buf, sizeof buf, "%s[%.2f,%.2f,%d,%d,%d,%d]", n ? "," : "", fx, fy, rgba[4 * n],
                          rgba[4 * n + 1], rgba[4 * n + 2], rgba[4 * n + 3]);
            g_answer += buf;
            ++n;
        }
    }
    g_answer += ']';
    return g_answer.c_str();
}
