/*
 * Converts between dates, day numbers and their text, and hashes the text into a seed. Dates and
 * days meet in seconds counted from 0001-01-01, shifted by kEpochDays. ParseDay ends in DayOf, so
 * both keep the same range.
 */
#include "shell/DailyTower.h"

#include <cstdio>

#include "shell/Replay.h"

namespace tumbler {

namespace {

// 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = 719162;
constexpr std::int64_t kSecondsPerDay = 86400;

int Digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<std::int32_t> DailyTower::DayOf(const DateTime& date) {
    if (!date.IsValid())
        return std::nullopt;
    // 1970-01-02 is 719163 whole days in, which gives day 1; earlier years come out negative.
    const std::int64_t day = date.Date().ToSeconds() / kSecondsPerDay - kEpochDays;
    if (day < 0 || day > kLastDay)
        return std::nullopt;
    return static_cast<std::int32_t>(day);
}

DateTime DailyTower::DateOf(std::int32_t day) {
    // Widened before the product: day 0 is already 62135596800 seconds, past 32 bits.
    return DateTime::FromSeconds((static_cast<std::int64_t>(day) + kEpochDays) * kSecondsPerDay);
}

std::string DailyTower::DayText(std::int32_t day) {
    const DateTime d = DateOf(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
    return buf;
}

std::optional<std::int32_t> DailyTower::ParseDay(std::string_view text) {
    // The length is settled first, so the indexing here and in Digits stays inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const DateTime date(year, month, day);
    if (!date.IsValid())
        return std::nullopt;
    return DayOf(date);
}

std::uint64_t DailyTower::GameSeed(std::int32_t day) {
    // The seed hangs on DayText's exact form; another form would give other towers.
    return Fnv1a32(DayText(day));
}

}  // namespace tumbler
