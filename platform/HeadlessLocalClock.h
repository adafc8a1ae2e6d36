#pragma once
// A local clock whose time the caller sets. From the moment it is set it moves on with the world's
// real time in whole seconds, so a headless run sees time pass as its frames do, and a test that
// steps no frames reads back exactly what it set.

#include "platform/LocalClock.h"

namespace tumbler {

class FrameClock;

class HeadlessLocalClock : public LocalClock {
public:
    // Starts at 2024-01-01 00:00:00 until set.
    explicit HeadlessLocalClock(World& world);

    DateTime Now() const override;
    // The time set stands for UTC as well: a test fixes everyone's day with it.
    DateTime UtcNow() const override { return Now(); }
    void Set(const DateTime& now);

private:
    const FrameClock& frames_;
    DateTime setTo_{2024, 1, 1};
    double setAtRealtime_ = 0.0;
};

}  // namespace tumbler
