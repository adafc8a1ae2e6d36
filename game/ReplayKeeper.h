#pragma once
// Records every game of a run and keeps its replay when it ends: the host hands it each frame's
// input before the step and the frame's delta after it; the keeper watches the game start (the
// recording starts again with that frame) and end (a failure with no continue left, or a declined
// continue) and stores the ended game's replay in the data folder. It also answers "Share replay"
// with the game so far.

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/Replay.h"
#include "shell/ReplayRecorder.h"
#include "shell/ReplayStore.h"

namespace tumbler {

class InputState;
class Tumbler;
class World;

class ReplayKeeper {
public:
    // keepFiles false records without writing any file (a replay being played back).
    ReplayKeeper(World& world, std::uint32_t contentFingerprint, bool keepFiles = true);

    ReplayRecorder& Recorder() { return recorder_; }
    // Before the step: what the host wrote into the world's input state this frame, with the name of
    // the control a press that went down landed on (so the replay presses it on its own screen).
    void CaptureInput();

    // After the world stepped a frame by delta, before the host clears the frame's events.
    void AfterStep(float delta, const Tumbler& game);

    // The games started so far (the one being played counts).
    std::uint32_t GamesStarted() const { return gamesStarted_; }
    std::uint32_t GamesEnded() const { return gamesEnded_; }
    // The game that ended last, as it was kept.
    const std::optional<Replay>& LastEnded() const { return lastEnded_; }
    // The game being played, up to now; the last ended one between games. None before the first
    // game or once the run outgrew what a replay holds.
    std::optional<Replay> Current(const Tumbler& game) const;

private:
    World& world_;
    ReplayRecorder recorder_;
    ReplayStore store_;
    bool keepFiles_;
    bool inGame_ = false;
    std::uint32_t gamesStarted_ = 0;
    std::uint32_t gamesEnded_ = 0;
    bool saidFull_ = false;
    std::optional<Replay> lastEnded_;
};

}  // namespace tumbler
