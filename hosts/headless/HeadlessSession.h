#pragma once
// The world of one headless run: the headless services, the data folder, the real content and scene,
// and each frame's input from the input script or the autoplayer. The runner steps it and writes the
// trace; tests and benchmarks step it the same way, so they see exactly what a run sees.

#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/headless/InputScript.h"
#include "hosts/headless/RunnerOptions.h"
#include "hosts/headless/ScriptedInput.h"
#include "platform/World.h"
#include "scene/GameScene.h"

namespace tumbler {

class HeadlessSession {
public:
    HeadlessSession(const RunnerOptions& options, InputScript script);
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Builds the world up to its first frame; false, with the reason, when the data folder, the
    // content or the scene cannot be used.
    bool Open(std::string& error);

    // One frame: the input of this frame, then the world's step. The frame's events stay recorded
    // until the caller clears them.
    void StepFrame();
    // The two halves of StepFrame, for a benchmark that times the world's step on its own: the input
    // of the next frame (the script's actions, the autoplayer's decision), then the step.
    void ApplyInput();
    void StepWorld();

    // Clicks the named control, as the input script's "button" and "toggle" lines do; false when no
    // live control of that name took the click (the log says so).
    bool Press(std::string_view name);

    World& GetWorld() { return world_; }
    const GameScene& Scene() const { return scene_; }
    std::int64_t FramesStepped() const { return frames_; }
    float FrameDelta() const { return frameDelta_; }

private:
    // A fresh folder for a run that was given none. Declared before the world, so that it is removed
    // only after the world has written its files at its end.
    struct ScratchFolder {
        std::string path;
        ScratchFolder() = default;
        ScratchFolder(const ScratchFolder&) = delete;
        ScratchFolder& operator=(const ScratchFolder&) = delete;
        ~ScratchFolder();
        static std::string Make();
    };

    RunnerOptions options_;
    ScratchFolder scratch_;
    World world_;
    GameScene scene_;
    ScriptedInput input_;
    float frameDelta_;
    std::int64_t frames_ = 0;
};

}  // namespace tumbler
