#pragma once
// Records each game as it is played: after the host has written a frame's input and before the world
// steps it, the pointer's edges and keys of the frame (and the controls pressed directly); after the
// step, the frame's delta. When a game starts in a frame, the recording starts again with that frame:
// its input, its step, the finger's state before it. Asked at the end of a game, it gives that
// game's replay. A game past the replay's limits is not kept (said once); the next one records anew.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/Replay.h"

namespace tumbler {

class InputState;

class ReplayRecorder {
public:
    explicit ReplayRecorder(std::uint32_t contentFingerprint);

    // controlUnderPointer names the control under a press that went down this frame, empty when it
    // landed clear of every control (always, for a finger in the middle of the screen).
    void CaptureInput(const InputState& input, std::string_view controlUnderPointer = {});
    // A control pressed before the frame without the pointer (the runner's scripts, the autoplayer).
    void RecordPress(std::string_view name);
    // A game started in the frame just stepped, from gameSeed: the recording keeps only this frame's
    // input and goes on from here. Call before RecordStep of that frame. A daily tower's game names
    // its day.
    void StartGame(std::uint64_t gameSeed, std::uint32_t game, std::optional<std::int32_t> day = {});
    // After the world stepped the frame by delta (clamped, as the world clamps it).
    void RecordStep(float delta);

    // The frames of the game being recorded.
    std::uint32_t Frames() const { return frames_; }
    // The game so far as its replay, ended with points; none before a game started or once the game
    // outgrew what a replay may hold.
    std::optional<Replay> ReplayOf(std::int32_t points) const;
    bool Full() const { return full_; }
    // The encoded size at most, so far.
    std::size_t Bytes() const { return bytes_; }

private:
    void Add(ReplayEvent::Kind kind, std::string_view name = {});
    bool Grow(std::size_t bytes);
    static std::size_t HeaderBytes();

    Replay replay_;
    std::uint32_t frames_ = 0;
    std::size_t bytes_ = 0;       // the encoded size at most
    std::size_t frameBegin_ = 0;  // the first event of the frame being captured
    bool heldBeforeFrame_ = false;
    bool wasDown_ = false;
    bool started_ = false;
    bool full_ = false;
};

}  // namespace tumbler
