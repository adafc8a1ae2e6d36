/*
 * Converts calendar dates to a count of seconds and back, which turns date arithmetic into integer
 * addition. AddUnits goes through ToSeconds, adds, and returns through FromSeconds; the two
 * day-count helpers carry the calendar rules, leap years included. Validity is tested in AddUnits,
 * not in ToSeconds.
 */
#include "platform/DateTime.h"

#include <cstdio>
#include <ostream>

namespace tumbler {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 0001-01-01 to y-m-d on the proleptic Gregorian calendar. Counting years from March makes
// the leap day the last day of its year, so every era of 400 years has the same shape.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months 10 and 11 of the year before. For 0001-01-01 this gives
    // year 0 and day 306, and taking off 306 leaves 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (m + 9) % 12;  // March is 0
    // Days before the month, from a formula that follows the 31 and 30 day pattern from March on:
    // 1 April gives 31.
    const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr std::int64_t kDaysTo0001 = 306;  // 0000-03-01 to 0001-01-01
    return era * 146097 + doe - kDaysTo0001;
}

// The inverse of DaysFromCivil, so both must use the same 306 day offset and March-based year.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 306;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365. On the last day of an era, 146096, the sum
    // is 145999 and the year 399; without the last term it would be 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula: day 30 still gives 0, March, and day 31 gives 1, April.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear(year))
        return 29;
    return kDays[month - 1];
}

bool DateTime::IsValid() const {
    return year_ >= kMinYear && year_ <= kMaxYear && month_ >= 1 && month_ <= 12 && day_ >= 1 &&
           day_ <= DaysInMonth(year_, month_) && hour_ >= 0 && hour_ <= 23 && minute_ >= 0 && minute_ <= 59 &&
           second_ >= 0 && second_ <= 59;
}

std::int64_t DateTime::ToSeconds() const {
    return DaysFromCivil(year_, month_, day_) * kSecondsPerDay + hour_ * 3600 + minute_ * 60 + second_;
}

DateTime DateTime::FromSeconds(std::int64_t seconds) {
    // Clamping both ends here keeps the day count within the years 1 to 9999.
    if (seconds <= 0)
        return MinValue();
    const std::int64_t max = MaxValue().ToSeconds();
    if (seconds >= max)
        return MaxValue();
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    DateTime t;
    CivilFromDays(days, t.year_, t.month_, t.day_);
    // A rest of 3661 seconds splits into 01:01:01.
    t.hour_ = static_cast<int>(rest / 3600);
    t.minute_ = static_cast<int>(rest / 60 % 60);
    t.second_ = static_cast<int>(rest % 60);
    return t;
}

DateTime DateTime::AddUnits(std::int64_t count, std::int64_t secondsPerUnit) const {
    if (!IsValid())
        return *this;
    // The whole calendar spans about 3.2e11 seconds: a larger step lands beyond either end, and
    // testing before multiplying keeps huge counts from overflowing.
    constexpr std::int64_t kSpan = std::int64_t{10000} * 366 * kSecondsPerDay;
    // For days the limit is 3660000, so AddDays(4000000) returns MaxValue without multiplying.
    // secondsPerUnit must be positive.
    if (count > kSpan / secondsPerUnit)
        return MaxValue();
    if (count < -kSpan / secondsPerUnit)
        return MinValue();
    return FromSeconds(ToSeconds() + count * secondsPerUnit);
}

std::string DateTime::ToString() const {
    char buf[64];
    // Zero padding keeps the width fixed for valid dates: year 7 prints as 0007.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year_, month_, day_, hour_, minute_,
                  second_);
    return buf;
}

std::ostream& operator<<(std::ostream& os, const DateTime& t) {
    return os << t.ToString();
}

}  // namespace tumbler
