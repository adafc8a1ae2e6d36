#pragma once
// A replay's input fed to a fresh world frame by frame, as the host that recorded it fed it: first
// the game's seed and start state (a finger held from before), then the finger in the middle of the
// screen, a press over a control at that control's centre, the direct presses of
// the runner's scripts by name, keys by name; and each frame's recorded step.

#include <cstddef>
#include <cstdint>

#include "shell/Replay.h"

namespace tumbler {

struct GameScene;
class World;

class ReplayInput {
public:
    explicit ReplayInput(Replay replay);

    const Replay& Recorded() const { return replay_; }
    // Every frame of the replay stepped.
    bool Done() const { return frame_ >= frames_; }
    std::uint32_t Frame() const { return frame_; }
    std::uint32_t Frames() const { return frames_; }

    // Call after the input state's BeginFrame and before the world's step; the first call, before the
    // world's first frame, chooses the seed of its first game.
    void Apply(World& world, const GameScene& scene);
    // The step of the frame about to be stepped; moves on to the next frame. Past the end, the last
    // step (a viewer may watch a little longer).
    float NextStep();

private:
    Replay replay_;
    std::uint32_t frames_;
    std::uint32_t frame_ = 0;
    std::size_t nextEvent_ = 0;
    std::size_t run_ = 0;
    std::uint32_t inRun_ = 0;
    bool begun_ = false;
};

}  // namespace tumbler
