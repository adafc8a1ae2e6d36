#pragma once
// The frame and physics clocks of one world. Hosts feed real frame deltas; the world derives the rest.

#include <cstdint>

namespace tumbler {

class FrameClock {
public:
    static constexpr float kMaxFrameDelta = 1.0f / 3.0f;
    static constexpr float kFixedDelta = 0.02f;

    // Scaled delta of the current frame; inside a fixed step, the fixed step's duration.
    float DeltaTime() const { return inFixedStep_ ? fixedDelta_ : delta_; }
    float UnscaledDeltaTime() const { return unscaledDelta_; }
    float FixedDeltaTime() const { return fixedDelta_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
    // Scaled seconds since the world started.
    double Time() const { return time_; }
    // Real seconds since start-up, as the host reported them.
    double RealtimeSinceStartup() const { return realtime_; }
    double TimeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    void MarkLevelLoaded() { levelLoadTime_ = time_; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    std::int64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }

    // World-side operations.
    void BeginFrame(float realDelta);
    // Returns true while another fixed step is due, and consumes it.
    bool NextFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }
    // The fixed steps start again with this frame, as they do in a world's first frame: what earlier
    // frames left over is dropped, so a game started now steps as one started in a fresh world.
    void RestartFixedSteps() { accumulator_ = delta_; }
    // A host's frame time as the world will use it: no time for a NaN or a backwards clock, at most
    // the longest frame the world steps.
    static float ClampDelta(float realDelta) {
        if (!(realDelta > 0.0f))
            return 0.0f;
        return realDelta > kMaxFrameDelta ? kMaxFrameDelta : realDelta;
    }

private:
    float delta_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    float fixedDelta_ = kFixedDelta;
    float timeScale_ = 1.0f;
    double time_ = 0.0;
    double realtime_ = 0.0;
    double levelLoadTime_ = 0.0;
    double accumulator_ = 0.0;
    int targetFrameRate_ = -1;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace tumbler
