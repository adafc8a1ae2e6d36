#pragma once
// The length of each page frame, from the timestamps the browser hands its animation frames: on a
// 60, 90 or 120 Hz screen alike the world moves by the time that really passed, never by an assumed
// rate. The first frame (and the first after a Reset) has no earlier timestamp and steps by one 60 Hz
// frame; a timestamp that goes backwards steps by nothing.

namespace tumbler {

class FrameTimer {
public:
    static constexpr float kFirstFrame = 1.0f / 60.0f;

    // Seconds since the previous frame's timestamp; timestamps are in milliseconds.
    float Next(double timestampMs) {
        if (!started_) {
            started_ = true;
            previous_ = timestampMs;
            return kFirstFrame;
        }
        double seconds = (timestampMs - previous_) / 1000.0;
        previous_ = timestampMs;
        return seconds > 0.0 ? static_cast<float>(seconds) : 0.0f;
    }
    // After the page was out of sight: the time away is not one long frame.
    void Reset() { started_ = false; }

private:
    double previous_ = 0.0;
    bool started_ = false;
};

}  // namespace tumbler
