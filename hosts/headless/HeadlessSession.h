#pragma once
// The world of one headless run: the headless services, the data folder, the real content and scene,
// and each frame's input from the input script or the autoplayer. The runner steps it and writes the
// trace; tests and benchmarks step it the same way, so they see exactly what a run sees.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/ReplayKeeper.h"
#include "hosts/headless/InputScript.h"
#include "hosts/headless/ReplayInput.h"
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

    // Plays the replay's game instead of the script and the autoplayer: call before Open, on a fresh
    // session. Its frames are stepped by the replay's steps; the world's first game is the replay's.
    void PlayReplay(Replay replay);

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
    // The step at a delta of the caller's, as a host at its display's pace steps (tests of variable
    // frame steps); the recording keeps it.
    void StepWorldBy(float delta);

    // Clicks the named control, as the input script's "button" and "toggle" lines do; false when no
    // live control of that name took the click (the log says so).
    bool Press(std::string_view name);

    // Every game of the run is recorded; the kept replays go into the data folder when the run was
    // given one (not while a replay plays back). Null before Open.
    ReplayKeeper* Replays() { return keeper_.get(); }
    const ReplayInput* Playback() const { return playback_ ? &*playback_ : nullptr; }
    std::uint32_t ContentFingerprint() const { return contentFingerprint_; }

    // Ends the process with code without taking the world apart, for a process whose run is over:
    // the preferences, the only thing the world writes as it goes, are written (they already are at
    // the end of every frame), the streams flushed and the scratch folder removed; the operating
    // system takes back the memory and the data folder's lock.
    [[noreturn]] void ExitProcess(int code);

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
    std::optional<ReplayInput> playback_;
    std::unique_ptr<ReplayKeeper> keeper_;
    std::uint32_t contentFingerprint_ = 0;
    bool opened_ = false;  // the data folder and the preferences are in use
};

}  // namespace tumbler
