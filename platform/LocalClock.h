#pragma once
// The device's local date and time: notifications are scheduled from it and time stamps are taken
// from it. This form reads the operating system's clock and time zone; tests and the headless host
// install HeadlessLocalClock, whose time they set.

#include "platform/DateTime.h"
#include "platform/WorldService.h"

namespace tumbler {

class LocalClock : public WorldService {
public:
    explicit LocalClock(World&) {}
    virtual DateTime Now() const;
    // The same moment in UTC: what everyone's day is counted by (the daily tower).
    virtual DateTime UtcNow() const;
};

}  // namespace tumbler
