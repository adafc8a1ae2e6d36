#pragma once
// Replays in the window. Every game the window plays is recorded and kept in the data folder; "Share
// replay" in the pause menu (or the C key) prints the game's link and copies it to the clipboard. `tumbler
// --replay LINK-OR-FILE` plays one back instead: the replay's steps and input, the viewer's pointer kept out
// of the world, and the replayed score printed at the end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "shell/Replay.h"

namespace tumbler {

class DesktopHost;
class ScriptedInput;
class World;
struct GameScene;

class DesktopReplays {
public:
    // scripted, when given, is the run's script or autoplayer; it keeps feeding the world as before.
    // At the display's pace (no fixed step) the steps go on a grid, so that they record compactly.
    // Returns how the window presses a control of its own accord (the pause at a lost focus): as an
    // input of the recording, so the game's replay pauses where it paused.
    using Press = std::function<void(std::string_view name)>;
    static Press Record(DesktopHost& host, World& world, const GameScene& scene, std::uint64_t seed,
                        std::uint32_t contentFingerprint, std::shared_ptr<ScriptedInput> scripted,
                        bool fixedStep);
    static void Play(DesktopHost& host, World& world, const GameScene& scene, Replay replay);
};

}  // namespace tumbler
