#pragma once
// A run's input without a person: the input script's actions that are due and the autoplayer's
// decisions, turned into a finger in the middle of the screen and clicks on named controls. The
// headless runner and the desktop window's scripted runs feed the world through the same code, so a
// script means the same in both.

#include <cstdint>
#include <string_view>

#include "hosts/headless/Autoplayer.h"
#include "hosts/headless/InputScript.h"

namespace tumbler {

struct GameScene;
class World;

class ReplayRecorder;

class ScriptedInput {
public:
    ScriptedInput(InputScript script, bool autoplay, std::uint64_t seed);

    // The direct presses of the script and the autoplayer go into the recorder too (the pointer's
    // edges the recorder reads from the input state).
    void RecordPressesInto(ReplayRecorder* recorder) { recorder_ = recorder; }

    // Call after the input state's BeginFrame and before the world's step; now is the game time at the
    // start of the frame, in seconds.
    void Apply(double now, World& world, const GameScene& scene);

    // Clicks the named live control (the window manager's canvas first, then the game's); false, with
    // a line in the log, when none took the click.
    static bool Press(World& world, const GameScene& scene, std::string_view name);

private:
    InputScript script_;
    Autoplayer autoplayer_;
    bool PressRecorded(World& world, const GameScene& scene, std::string_view name);

    bool autoplay_;
    ReplayRecorder* recorder_ = nullptr;
    std::size_t next_ = 0;
    bool releaseNextFrame_ = false;
};

}  // namespace tumbler
