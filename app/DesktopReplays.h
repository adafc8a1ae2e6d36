#pragma once
// Replays in the window. Every game the window plays is recorded and kept in the data folder; "Share
// replay" in the pause menu (or the C key) prints the game's link and copies it to the clipboard. `tumbler --replay LINK-OR-FILE` plays
// one back instead: the replay's steps and input, the viewer's pointer kept out of the world, and
// the replayed score printed at the end.

#include <cstdint>
#include <memory>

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
    static void Record(DesktopHost& host, World& world, const GameScene& scene, std::uint64_t seed,
                       std::uint32_t contentFingerprint, std::shared_ptr<ScriptedInput> scripted, bool fixedStep);
    static void Play(DesktopHost& host, World& world, const GameScene& scene, Replay replay);
};

}  // namespace tumbler
