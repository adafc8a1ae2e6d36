#include "platform/HeadlessLocalClock.h"

#include <cmath>

#include "platform/World.h"

namespace tumbler {

HeadlessLocalClock::HeadlessLocalClock(World& world)
    : LocalClock(world), frames_(world.Clock()), setAtRealtime_(world.Clock().RealtimeSinceStartup()) {}

void HeadlessLocalClock::Set(const DateTime& now) {
    setTo_ = now;
    setAtRealtime_ = frames_.RealtimeSinceStartup();
}

DateTime HeadlessLocalClock::Now() const {
    // The tolerance keeps ten frames of 0.1 s, summed in floating point, from reading as 0.999 s.
    double elapsed = frames_.RealtimeSinceStartup() - setAtRealtime_ + 1e-6;
    return setTo_.AddSeconds(static_cast<std::int64_t>(std::floor(elapsed)));
}

}  // namespace tumbler
