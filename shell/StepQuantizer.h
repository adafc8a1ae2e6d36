#pragma once
// Frame steps on a grid of 1/7680 s for a host that steps by the time that really passed (a window, a
// page). A replay stores every change of step, so the step is held steady and changes only when the
// world's clock has wandered kMaxLagTicks (300 ms) from the real one: it then becomes the frames'
// mean time since the last change, plus a slight lean (a 2048th of the lag a frame, under 1 % at
// 60 Hz) that brings the clocks together again. The grid is fine enough for a mean of any display
// (144 Hz is 53.3 ticks) to be held within a tick, so a steady display's clocks part slowly and the
// step changes once a minute or less; a display's jitter costs nothing but the drift it makes. The
// world still moves by the time that passed, within a third of a second, and a press still lands in
// its own frame. What a frame may use is clamped to the world's longest step first: a window stopped
// for an hour does not hand the hour on.

#include <cmath>
#include <cstdint>

#include "platform/FrameClock.h"

namespace tumbler {

class StepQuantizer {
public:
    static constexpr double kTicksPerSecond = 7680.0;
    // How far the world's clock may wander from the real one before the step changes (300 ms).
    static constexpr double kMaxLagTicks = 2304.0;
    // The lean: the frames over which a change of step would take back the whole lag.
    static constexpr double kSettleFrames = 2048.0;
    // The fewest frames a change of step is made from, but at a lag twice the limit.
    static constexpr std::uint64_t kMinFrames = 16;
    // The mean's memory, in frames, and a frame this many times the mean is a stall.
    static constexpr double kMeanFrames = 2048.0;
    static constexpr double kOutlier = 3.0;

    float Next(float realDelta) {
        const double ticks = static_cast<double>(FrameClock::ClampDelta(realDelta)) * kTicksPerSecond;
        carried_ += ticks;
        ++frames_;
        // The pace is measured without a stall's frame (counted in the lag all the same): a plain
        // mean over the first frames, then one that forgets.
        const double sample = frames_ == 1 ? ticks : std::fmin(ticks, kOutlier * mean_);
        mean_ += (sample - mean_) / std::fmin(static_cast<double>(frames_), kMeanFrames);
        if (frames_ == 1) {
            // Most displays' pace is a whole number of 1/960 s (60, 120, 240 Hz): the first frame's
            // jitter does not make a step of its own.
            steady_ = std::floor(ticks / kCoarseTicks + 0.5) * kCoarseTicks;
        } else {
            realSince_ += sample;
            ++since_;
            // What would be left after a steady step.
            const double left = carried_ - steady_;
            const int side = left > 0.0 ? 1 : (left < 0.0 ? -1 : 0);
            // The first frames' mean moves a lot: the step follows it at frames 8, 16, 32 and 64.
            const bool young = frames_ <= 64 && frames_ >= 8 && (frames_ & (frames_ - 1)) == 0;
            // Past the limit on the other side, or half a limit further on the same side (a step
            // just changed leaves the lag where it was, and the lean takes a while to turn it), from
            // enough frames to measure; at twice the limit, at once.
            const bool farOut = std::fabs(left) > 2.0 * kMaxLagTicks;
            const bool turned = side != lastSide_ || std::fabs(left) > lastLag_ + kMaxLagTicks / 2.0;
            const bool wandered =
                std::fabs(left) > kMaxLagTicks &&
                ((since_ >= kMinFrames && turned) || (farOut && (turned || since_ >= kMinFrames)));
            if (young || wandered) {
                // The long mean, unmoved by a stall; but far past the limit, the pace has changed,
                // and the frames since the last change tell the new one, when there are enough.
                const double mean = young || (farOut && since_ >= kMinFrames)
                                        ? realSince_ / static_cast<double>(since_)
                                        : mean_;
                steady_ = std::fmax(0.0, std::fmin(std::floor(mean + left / kSettleFrames + 0.5), kMaxTicks));
                realSince_ = 0.0;
                since_ = 0;
                lastSide_ = side;
                lastLag_ = std::fabs(left);
            }
        }
        double step = steady_;
        // The world never runs ahead by more than three times the wander (a host whose frames
        // stopped taking time), never back; the step changes well before that.
        if (step > carried_ + 3.0 * kMaxLagTicks)
            step = std::fmax(0.0, std::floor(carried_ + 3.0 * kMaxLagTicks));
        carried_ -= step;
        return static_cast<float>(step / kTicksPerSecond);
    }

private:
    static constexpr double kMaxTicks = 2560.0;  // the world's longest step, 1/3 s
    static constexpr double kCoarseTicks = 8.0;  // 1/960 s
    double carried_ = 0.0;    // ticks of real time not yet stepped (negative: stepped ahead)
    double steady_ = 0.0;     // the step, in ticks
    double mean_ = 0.0;       // the frames' mean, in ticks
    double realSince_ = 0.0;  // the measured ticks of the frames since the step last changed
    std::uint64_t since_ = 0;
    std::uint64_t frames_ = 0;
    int lastSide_ = 0;  // the side of the lag that made the last change
    double lastLag_ = 0.0;
};

}  // namespace tumbler
