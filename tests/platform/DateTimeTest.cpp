/*
 * Checks the calendar arithmetic of DateTime and the LocalClock service that hands such values
 * out. A table of additions goes through one helper that picks the DateTime method by unit, and
 * its results are compared with dates written out by hand. Loops over many days and years then
 * compare the same arithmetic with plain counting, and further tests cover the ends of the
 * calendar, invalid values, order and text. The last test puts a settable clock into a world and
 * moves it on by stepping that world.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/DateTime.h"
#include "platform/HeadlessLocalClock.h"
#include "platform/LocalClock.h"
#include "platform/World.h"
#include "support/CaseName.h"

namespace {

using tumbler::DateTime;

enum class Unit { Days, Hours, Minutes, Seconds };

// The text in what serves twice, as the failure message and as the source of the test's name.
// GoogleTest needs unique names within a suite, so two cases must not give the same one.
struct AddCase {
    const char* what;
    DateTime from;
    Unit unit;
    std::int64_t amount;
    DateTime expected;
};

DateTime Add(const DateTime& t, Unit unit, std::int64_t n) {
    switch (unit) {
        case Unit::Days:
            return t.AddDays(n);
        case Unit::Hours:
            return t.AddHours(n);
        case Unit::Minutes:
            return t.AddMinutes(n);
        case Unit::Seconds:
            return t.AddSeconds(n);
    }
    // Reached only by a value outside the enumerators. With no default label above, a compiler can
    // warn when a new Unit lacks its case.
    return t;
}

class DateTimeAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(DateTimeAdd, CarriesAcrossTheCalendar) {
    const AddCase& c = GetParam();
    EXPECT_EQ(Add(c.from, c.unit, c.amount), c.expected) << c.what;
}

// Expected dates are worked out independently of DateTime. A million seconds, for example, is 11
// days (950400 s) plus 49600 s, which is 13:46:40, so 1 January becomes 12 January.
INSTANTIATE_TEST_SUITE_P(
    DateTimeCarry, DateTimeAdd,
    ::testing::Values(
        AddCase{
            "second into a new year", {2023, 12, 31, 23, 59, 59}, Unit::Seconds, 1, {2024, 1, 1, 0, 0, 0}},
        AddCase{"90 minutes", {2024, 6, 10, 10, 0, 0}, Unit::Minutes, 90, {2024, 6, 10, 11, 30, 0}},
        AddCase{"3600 seconds are an hour",
                {2024, 6, 10, 10, 15, 20},
                Unit::Seconds,
                3600,
                {2024, 6, 10, 11, 15, 20}},
        AddCase{"25 hours over midnight", {2024, 6, 10, 23, 0, 0}, Unit::Hours, 25, {2024, 6, 12, 0, 0, 0}},
        AddCase{"leap day in a leap year", {2024, 2, 28, 12, 0, 0}, Unit::Days, 1, {2024, 2, 29, 12, 0, 0}},
        AddCase{
            "no leap day in a common year", {2023, 2, 28, 12, 0, 0}, Unit::Days, 1, {2023, 3, 1, 12, 0, 0}},
        AddCase{"no leap day in 2100", {2100, 2, 28, 0, 0, 0}, Unit::Days, 1, {2100, 3, 1, 0, 0, 0}},
        AddCase{"leap day in 2000", {2000, 2, 28, 0, 0, 0}, Unit::Days, 1, {2000, 2, 29, 0, 0, 0}},
        AddCase{"30 days from January's end", {2024, 1, 31, 8, 0, 0}, Unit::Days, 30, {2024, 3, 1, 8, 0, 0}},
        AddCase{"a leap year has 366 days", {2024, 1, 1, 0, 0, 0}, Unit::Days, 366, {2025, 1, 1, 0, 0, 0}},
        AddCase{"a year after a leap day", {2024, 2, 29, 0, 0, 0}, Unit::Days, 365, {2025, 2, 28, 0, 0, 0}},
        AddCase{
            "a million seconds", {2024, 1, 1, 0, 0, 0}, Unit::Seconds, 1000000, {2024, 1, 12, 13, 46, 40}},
        AddCase{"back one second over a leap day",
                {2024, 3, 1, 0, 0, 0},
                Unit::Seconds,
                -1,
                {2024, 2, 29, 23, 59, 59}},
        AddCase{"back 45 minutes into last year",
                {2024, 1, 1, 0, 30, 0},
                Unit::Minutes,
                -45,
                {2023, 12, 31, 23, 45, 0}},
        AddCase{"back one day into February", {2023, 3, 1, 6, 0, 0}, Unit::Days, -1, {2023, 2, 28, 6, 0, 0}},
        AddCase{"back 48 hours", {2024, 1, 1, 1, 2, 3}, Unit::Hours, -48, {2023, 12, 30, 1, 2, 3}},
        AddCase{"zero changes nothing", {2024, 7, 4, 5, 6, 7}, Unit::Days, 0, {2024, 7, 4, 5, 6, 7}}),
    [](const auto& p) { return tumbler::test::CaseName(p.param.what); });

TEST(DateTime, DayByDayAgreesWithMonthLengths) {
    // Steps a day at a time across several years, leap days included, and checks each step against
    // a plain increment over the month lengths.
    DateTime t(1999, 12, 25, 19, 0, 0);
    // 2000 steps lead from 25 December 1999 to 16 June 2005, across 29 February in both 2000 and
    // 2004.
    for (int i = 0; i < 2000; ++i) {
        int y = t.Year(), m = t.Month(), d = t.Day() + 1;
        // On 31 December d is 32, so it wraps to 1, m goes from 12 to 13 and wraps to 1, and the
        // year goes up.
        if (d > DateTime::DaysInMonth(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        DateTime next = t.AddDays(1);
        // Stops at the first mismatch, because the next step starts from this result.
        ASSERT_EQ(next, DateTime(y, m, d, 19, 0, 0)) << "after " << t.ToString();
        t = next;
    }
}

TEST(DateTime, EveryYearHasItsLength) {
    // Ends at 9998 because the check needs the first day of the following year, and 9999 is the
    // last year a valid date can have.
    for (int y = 1; y < 9999; ++y) {
        const int days = DateTime::IsLeapYear(y) ? 366 : 365;
        ASSERT_EQ(DateTime(y, 1, 1).AddDays(days), DateTime(y + 1, 1, 1)) << y;
    }
}

TEST(DateTime, SecondsCountFromTheFirstDay) {
    EXPECT_EQ(DateTime(1, 1, 1).ToSeconds(), 0);
    // 719162 days of 86400 seconds: 1969 years of 365 days plus 477 leap days.
    EXPECT_EQ(DateTime(1970, 1, 1).ToSeconds(), 62135596800);  // the Unix epoch
    // The last second of 32-bit Unix time.
    EXPECT_EQ(DateTime(2038, 1, 19, 3, 14, 7).ToSeconds() - DateTime(1970, 1, 1).ToSeconds(), 2147483647);
    const DateTime t(2024, 2, 29, 23, 59, 59);
    EXPECT_EQ(DateTime::FromSeconds(t.ToSeconds()), t);
}

TEST(DateTime, UnitsCombineAsSeconds) {
    const DateTime start(2024, 12, 31, 20, 0, 0);
    const DateTime stepwise = start.AddDays(1).AddHours(5).AddMinutes(70).AddSeconds(-30);
    // The sum is 108570 s. Step by step: 1 January 20:00, 2 January 01:00, 02:10, then 02:09:30.
    EXPECT_EQ(stepwise, start.AddSeconds(86400 + 5 * 3600 + 70 * 60 - 30));
    EXPECT_EQ(stepwise, DateTime(2025, 1, 2, 2, 9, 30));
}

TEST(DateTime, StopsAtTheEndsOfTheCalendar) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    // This many days does not fit in 64 bits once turned into seconds, so the result must stop at
    // the end the sign points to, not wrap round.
    EXPECT_EQ(DateTime(2024, 1, 1).AddDays(kMax), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2024, 1, 1).AddHours(kMin), DateTime::MinValue());
    // Arrives at the last second by ordinary addition, which pins MaxValue to 9999-12-31 23:59:59.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 58).AddSeconds(1), DateTime::MaxValue());
}

TEST(DateTime, Validity) {
    struct Case {
        DateTime t;
        bool valid;
    };
    // Relies on the constructor keeping out-of-range fields as given. The century years differ
    // because 2000 divides by 400 and 1900 does not.
    const Case cases[] = {
        {{2024, 2, 29}, true},
        {{2023, 2, 29}, false},
        {{2024, 4, 31}, false},
        {{2024, 12, 31, 23, 59, 59}, true},
        {{2024, 1, 1, 24, 0, 0}, false},
        {{2024, 1, 1, 0, 60, 0}, false},
        {{2024, 1, 1, 0, 0, 60}, false},
        {{2024, 13, 1}, false},
        {{0, 0, 0}, false},
        {{10000, 1, 1}, false},
        {{1, 1, 1}, true},
        {{2000, 2, 29}, true},
        {{1900, 2, 29}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.t.IsValid(), c.valid) << c.t.ToString();
}

TEST(DateTime, InvalidValuesStayAsTheyAre) {
    // What a time stamp that was never stored reads back as.
    const DateTime zero(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(zero.AddDays(1), zero);
    // 30 February must not turn into a day in March.
    EXPECT_EQ(DateTime(2023, 2, 30).AddSeconds(5), DateTime(2023, 2, 30));
}

TEST(DateTime, OrderDateAndText) {
    EXPECT_LT(DateTime(2024, 1, 1, 0, 0, 0), DateTime(2024, 1, 1, 0, 0, 1));
    EXPECT_LT(DateTime(2023, 12, 31, 23, 59, 59), DateTime(2024, 1, 1));
    EXPECT_EQ(DateTime(2024, 5, 6, 13, 4, 5).Date(), DateTime(2024, 5, 6));
    EXPECT_EQ(DateTime(2024, 2, 9, 7, 5, 3).ToString(), "2024-02-09T07:05:03");
}

TEST(LocalClock, SystemClockGivesAValidDate) {
    tumbler::World w;
    EXPECT_TRUE(w.Service<tumbler::LocalClock>().Now().IsValid());
}

TEST(LocalClock, HeadlessClockFollowsRealTimeFromWhereItWasSet) {
    tumbler::World w;
    auto clock = std::make_unique<tumbler::HeadlessLocalClock>(w);
    // Taken before the move below, which leaves the unique_ptr empty while the clock itself lives
    // on in the world.
    tumbler::HeadlessLocalClock& headless = *clock;
    w.SetService<tumbler::LocalClock>(std::move(clock));
    tumbler::LocalClock& local = w.Service<tumbler::LocalClock>();

    headless.Set({2024, 12, 31, 23, 59, 58});
    EXPECT_EQ(local.Now(), DateTime(2024, 12, 31, 23, 59, 58));
    // Real time runs at time scale 0 too; ten frames of 0.1 s make exactly one second.
    w.Clock().SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i)
        w.Step(0.1f);
    EXPECT_EQ(local.Now(), DateTime(2024, 12, 31, 23, 59, 59));
    // Three quarters of a second must not show yet: Now drops the fraction and does not round it.
    w.Step(0.25f);
    w.Step(0.25f);
    w.Step(0.25f);
    EXPECT_EQ(local.Now(), DateTime(2024, 12, 31, 23, 59, 59));
    // Completes the second, so the kept fractions carry the clock into the new year. Quarters are
    // exact in binary and add up without error.
    w.Step(0.25f);
    EXPECT_EQ(local.Now(), DateTime(2025, 1, 1, 0, 0, 0));
}

}  // namespace
