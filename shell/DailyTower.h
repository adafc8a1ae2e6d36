#pragma once
// The daily tower: one game a day for everyone, its seed taken from the UTC date, so that every
// player climbs the same tower that day and a board can rank them against each other. Days are
// counted from 1970-01-01 (day 0), the way a replay names its day.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace tumbler {

class DailyTower {
public:
    // 9999-12-31: the calendar's last day, so that every day has its "YYYY-MM-DD".
    static constexpr std::int32_t kLastDay = 2932896;

    // The day of a date (its time of day left out); none before 1970 or for an invalid date.
    static std::optional<std::int32_t> DayOf(const DateTime& date);
    static DateTime DateOf(std::int32_t day);
    // "YYYY-MM-DD", and back: exactly that form, a real date from 1970-01-01 to 9999-12-31.
    static std::string DayText(std::int32_t day);
    static std::optional<std::int32_t> ParseDay(std::string_view text);
    // The game seed of that day: the 32-bit FNV-1a of its "YYYY-MM-DD".
    static std::uint64_t GameSeed(std::int32_t day);
};

}  // namespace tumbler
