#pragma once
// Records a run as it is played: after the host has written a frame's input and before the world
// steps it, the pointer's edges and keys of the frame (and the controls pressed directly); after the
// step, the frame's delta. Asked at the end of a game, it gives that game's replay: the run from its
// start up to there. Past the replay's limits it stops and says so once; the games after that
// cannot be replayed.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/Replay.h"

namespace tumbler {

class InputState;

class ReplayRecorder {
public:
    ReplayRecorder(std::uint64_t seed, std::uint32_t contentFingerprint);

    // controlUnderPointer names the control under a press that went down this frame, empty when it
    // landed clear of every control (always, for a finger in the middle of the screen).
    void CaptureInput(const InputState& input, std::string_view controlUnderPointer = {});
    // A control pressed before the frame without the pointer (the runner's scripts, the autoplayer).
    void RecordPress(std::string_view name);
    // After the world stepped the frame by delta.
    void RecordStep(float delta);

    std::uint32_t Frames() const { return frames_; }
    // The run so far as the replay of game (1 for the first) that ended with points; none once the
    // run outgrew what a replay may hold.
    std::optional<Replay> ReplayOf(std::uint32_t game, std::int32_t points) const;
    bool Full() const { return full_; }

private:
    void Add(ReplayEvent::Kind kind, std::string_view name = {});
    bool Grow(std::size_t bytes);

    Replay replay_;
    std::uint32_t frames_ = 0;
    std::size_t bytes_ = 0;  // the encoded size at most
    bool wasDown_ = false;
    bool full_ = false;
};

}  // namespace tumbler
