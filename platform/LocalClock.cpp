#include "platform/LocalClock.h"

#include <ctime>

namespace tumbler {

DateTime LocalClock::Now() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r, not localtime: its static buffer would be shared with anything else that asks.
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return DateTime{};
    // A leap second (60) reads as the last second of its minute, which the calendar can hold.
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second};
}

DateTime LocalClock::UtcNow() const {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (now == static_cast<std::time_t>(-1) || gmtime_r(&now, &utc) == nullptr)
        return DateTime{};
    int second = utc.tm_sec > 59 ? 59 : utc.tm_sec;
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, second};
}

}  // namespace tumbler
