#pragma once
// Frame steps on a grid of 1/960 s for a host that steps by the time that really passed (a window, a
// page). A replay stores every change of step, so the steps are kept steady: a frame is stepped by
// the frames' mean time, in whole ticks, and the world's clock is let run up to kMaxLagTicks (300 ms) ahead
// of or behind the real one before a steady catch-up (a few ticks a frame) brings it back. A
// display's jitter then costs nothing; a change of its pace costs a change of the step, and the
// slow drift of a mean between two ticks costs two changes every few seconds. The world still moves
// by the time that passed, within a third of a second, and a press still lands in its own frame.
// What a frame may use is clamped to the world's longest step first: a window stopped for an hour
// does not hand the hour on.

#include <cmath>
#include <cstdint>

#include "platform/FrameClock.h"

namespace tumbler {

class StepQuantizer {
public:
    static constexpr double kTicksPerSecond = 960.0;
    // How far the world's clock may wander from the real one before it catches up (300 ms).
    static constexpr double kMaxLagTicks = 288.0;
    // The mean's memory, in frames, and how far it may move before the steady step follows it.
    static constexpr double kMeanFrames = 2048.0;
    static constexpr double kStepHysteresisTicks = 0.6;

    float Next(float realDelta) {
        const double ticks = static_cast<double>(FrameClock::ClampDelta(realDelta)) * kTicksPerSecond;
        carried_ += ticks;
        if (frames_ == 0) {
            mean_ = ticks;
            steady_ = std::floor(ticks + 0.5);
        } else {
            // A plain mean over the first frames, then one that forgets.
            mean_ += (ticks - mean_) / std::fmin(static_cast<double>(frames_ + 1), kMeanFrames);
            // While the mean is young it moves a lot: the step follows it only at frames 8, 16, 32
            // and 64, and from then on once it is 0.6 of a tick away.
            const bool young = frames_ < 64;
            if (young ? (frames_ >= 8 && (frames_ & (frames_ - 1)) == 0)
                      : std::fabs(mean_ - steady_) > kStepHysteresisTicks)
                steady_ = std::floor(mean_ + 0.5);
        }
        ++frames_;
        // What would be left after a steady step: beyond the limit, catch up until it changes sign.
        const double left = carried_ - steady_;
        if (catchUp_ == 0.0 && std::fabs(left) > kMaxLagTicks)
            catchUp_ =
                (left > 0.0 ? 1.0 : -1.0) * std::fmax(1.0, std::floor(std::fabs(left) / kMaxLagTicks * 2.0));
        else if ((catchUp_ > 0.0 && left <= 0.0) || (catchUp_ < 0.0 && left >= 0.0))
            catchUp_ = 0.0;
        double step = steady_ + catchUp_;
        step = std::fmax(0.0, std::fmin(step, kMaxTicks));
        // The world never runs ahead by more than twice the wander (a host whose frames stopped
        // taking time), never back.
        if (step > carried_ + 2.0 * kMaxLagTicks)
            step = std::fmax(0.0, std::floor(carried_ + 2.0 * kMaxLagTicks));
        carried_ -= step;
        return static_cast<float>(step / kTicksPerSecond);
    }

private:
    static constexpr double kMaxTicks = 320.0;  // the world's longest step, 1/3 s
    double carried_ = 0.0;  // ticks of real time not yet stepped (negative: stepped ahead)
    double mean_ = 0.0;
    double steady_ = 0.0;
    double catchUp_ = 0.0;
    std::uint64_t frames_ = 0;
};

}  // namespace tumbler
