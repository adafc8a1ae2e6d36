#pragma once
// A local calendar date and time of day in whole seconds, with no time zone, on the proleptic
// Gregorian calendar from 0001-01-01 00:00:00 to 9999-12-31 23:59:59. Arithmetic carries across
// minutes, hours, days, months, years and leap days, and moves back for negative amounts.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace tumbler {

class DateTime {
public:
    // Fields are kept as given, so a value read back from storage can be an invalid date (all zeros,
    // say); IsValid tells, and arithmetic leaves such a value unchanged.
    constexpr DateTime() = default;
    constexpr DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
        : year_(year), month_(month), day_(day), hour_(hour), minute_(minute), second_(second) {}

    static constexpr int kMinYear = 1;
    static constexpr int kMaxYear = 9999;
    static constexpr DateTime MinValue() { return {kMinYear, 1, 1, 0, 0, 0}; }
    static constexpr DateTime MaxValue() { return {kMaxYear, 12, 31, 23, 59, 59}; }

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    int Second() const { return second_; }

    bool IsValid() const;
    static bool IsLeapYear(int year);
    // 0 for a month outside 1 to 12.
    static int DaysInMonth(int year, int month);

    // Results beyond the calendar's range stop at MinValue or MaxValue.
    DateTime AddDays(std::int64_t days) const { return AddUnits(days, 86400); }
    DateTime AddHours(std::int64_t hours) const { return AddUnits(hours, 3600); }
    DateTime AddMinutes(std::int64_t minutes) const { return AddUnits(minutes, 60); }
    DateTime AddSeconds(std::int64_t seconds) const { return AddUnits(seconds, 1); }

    // Midnight at the start of the same day.
    DateTime Date() const { return {year_, month_, day_, 0, 0, 0}; }

    // Seconds since 0001-01-01 00:00:00 (a valid value only), and back, clamped into the range.
    std::int64_t ToSeconds() const;
    static DateTime FromSeconds(std::int64_t seconds);

    // "YYYY-MM-DDTHH:MM:SS" (ISO 8601 without a zone).
    std::string ToString() const;

    // Field order is chronological order.
    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    DateTime AddUnits(std::int64_t count, std::int64_t secondsPerUnit) const;

    int year_ = kMinYear;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};

// Writes ToString(), so failed comparisons and log streams show a readable date.
std::ostream& operator<<(std::ostream& os, const DateTime& t);

}  // namespace tumbler
