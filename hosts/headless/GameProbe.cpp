/*
 * Copies one frame's values out of the running game into a FrameState and turns that snapshot into
 * one JSON object. Read takes them from the clock, the ball, the game, the music source and the
 * frame's events; AppendJson then works from the snapshot, through the Add overloads. The event
 * list is not copied: the snapshot points into the world's FrameEvents, so it must be written out
 * before the caller clears them.
 */
#include "hosts/headless/GameProbe.h"

#include <cstdio>

#include "game/Tumbler.h"
#include "geometry/HelixSlice.h"
#include "platform/AudioSource.h"
#include "platform/FrameEvents.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "shell/EasyAudio.h"
#include "tower/Player.h"

namespace tumbler {

FrameState FrameState::Read(World& world, const GameScene& scene) {
    World::Scope current(world);  // the probe reads the audio service's static forms
    FrameState s;
    const Tumbler& g = *scene.game;
    s.frame = world.Clock().FrameCount();
    s.t = world.Clock().RealtimeSinceStartup();
    s.ballY = scene.ball->Node().Position().y;
    s.speed = scene.ball->CurrentSpeed();
    s.points = g.Points();
    s.slices = static_cast<int>(g.SlicesList().size());
    // front() on an empty list is undefined, so a game with no slices reports -1, the same as the
    // field's default.
    s.top = g.SlicesList().empty() ? -1 : g.SlicesList().front()->TowerIndex();
    s.inProgress = g.GameInProgress();
    s.over = g.GameIsOver();
    s.levelReady = g.LevelReady();
    // These three pointers may be null; a missing one reads as false or 0.
    s.smashing = g.m_smashingMode != nullptr && g.m_smashingMode->Value;
    s.fever = g.m_feverActive != nullptr && g.m_feverActive->Value;
    s.feverCounter = g.m_feverCounter != nullptr ? g.m_feverCounter->Value : 0.0f;
    s.combo = g.ComboMode();
    // With no music source the pitch keeps FrameState's default of 1.0.
    if (AudioSource* music = EasyAudio::GetMusicAudioSource(Tumbler::kMusic))
        s.pitch = music->Pitch();
    s.theme = g.CurrentSliceTheme();
    s.zone = g.CurrentColorIndex();
    s.revive = g.m_reviveMenu != nullptr && g.m_reviveMenu->ActiveSelf();
    s.muted = !EasyAudio::GetEnabled();
    s.timeScale = world.Clock().TimeScale();
    s.events = &world.Service<FrameEvents>().Events();
    return s;
}

namespace {
// Each overload writes its own leading comma, so a key must already stand in the object: Add(out,
// "speed", 6.5) appends ,"speed":6.5000.
void Add(std::string& out, const char* key, double v) {
    char buf[64];
    // Four decimals are plenty to follow a game and print identically run after run.
    int n = std::snprintf(buf, sizeof buf, ",\"%s\":%.4f", key, v);
    out.append(buf, static_cast<std::size_t>(n));
}
void Add(std::string& out, const char* key, long long v) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, ",\"%s\":%lld", key, v);
    out.append(buf, static_cast<std::size_t>(n));
}
void Add(std::string& out, const char* key, bool v) {
    out += ",\"";
    out += key;
    out += v ? "\":true" : "\":false";
}
}  // namespace

void FrameState::AppendJson(std::string& out) const {
    out += "{\"frame\":";
    out += std::to_string(frame);
    Add(out, "t", t);
    Add(out, "ballY", static_cast<double>(ballY));
    Add(out, "speed", static_cast<double>(speed));
    // The cast picks the overload: a plain int converts equally well to double, long long and
    // bool, and the call would be ambiguous.
    Add(out, "points", static_cast<long long>(points));
    Add(out, "slices", static_cast<long long>(slices));
    Add(out, "top", static_cast<long long>(top));
    Add(out, "inProgress", inProgress);
    Add(out, "over", over);
    Add(out, "levelReady", levelReady);
    Add(out, "smashing", smashing);
    Add(out, "fever", fever);
    Add(out, "feverCounter", static_cast<double>(feverCounter));
    Add(out, "combo", combo);
    Add(out, "pitch", static_cast<double>(pitch));
    Add(out, "theme", static_cast<long long>(theme));
    Add(out, "zone", static_cast<long long>(zone));
    Add(out, "revive", revive);
    Add(out, "muted", muted);
    Add(out, "timeScale", static_cast<double>(timeScale));
    out += ",\"events\":[";
    // A FrameState that Read has not filled has no list and still gives an empty array.
    if (events != nullptr) {
        for (std::size_t i = 0; i < events->size(); ++i) {
            if (i > 0)
                out += ',';
            out += '"';
            out += (*events)[i];  // fixed names: nothing to escape
            out += '"';
        }
    }
    out += "]}";
}

}  // namespace tumbler
