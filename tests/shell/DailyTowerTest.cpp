// The daily tower's days and seeds, and a daily game's replay: it names its day, comes back from its
// link with it, and is refused when its seed is not its day's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/DailyTower.h"
#include "shell/Replay.h"

namespace tumbler {
namespace {

// Days are counted from 1970-01-01 as day 0, and each day's text must convert to the count and
// back, while its seed is the hash of that text. Replays built for a day then pass through the
// codec, once as a link and otherwise as encoded bytes, and must come back intact or be refused
// with a telling message. The replay tests start from one sample game and change just the fields
// they are about.
TEST(DailyTower, DaysAndTheirTextsGoBothWays) {
    struct Case {
        const char* text;
        std::int32_t day;
    };
    for (const Case& c : std::vector<Case>{{"1970-01-01", 0},
                                           {"1970-01-02", 1},
                                           {"2000-02-29", 11016},
                                           {"2024-12-31", 20088},
                                           {"9999-12-31", DailyTower::kLastDay}}) {
        EXPECT_EQ(DailyTower::DayText(c.day), c.text);
        EXPECT_EQ(DailyTower::ParseDay(c.text), c.day) << c.text;
        // 86399 seconds is one short of a full day, so the date's last second must still round
        // down to the same day.
        EXPECT_EQ(DailyTower::DayOf(DateTime::FromSeconds(DailyTower::DateOf(c.day).ToSeconds() + 86399)),
                  c.day)
            << c.text << ", late in the day";
    }
}

TEST(DailyTower, OnlyRealDatesFrom1970InTheirOneFormAreDays) {
    for (const char* text : {"1969-12-31", "2023-02-29", "2024-13-01", "2024-1-01", "2024-01-01T00",
                             "2024/01/01", "20x4-01-01", "", "+024-01-01"})
        EXPECT_FALSE(DailyTower::ParseDay(text)) << text;
}

TEST(DailyTower, EveryDayHasItsOwnSeedFromItsDate) {
    EXPECT_EQ(DailyTower::GameSeed(20088), Fnv1a32("2024-12-31"));
    EXPECT_NE(DailyTower::GameSeed(20088), DailyTower::GameSeed(20089));
}

Replay DailyGame(std::int32_t day) {
    Replay r;
    r.contentFingerprint = 0xC0FFEE42u;
    r.daily = true;
    r.day = day;
    // The seed has to follow from the day, since decoding refuses a daily game whose seed does not
    // match.
    r.gameSeed = DailyTower::GameSeed(day);
    r.points = 57;
    r.steps = {{600, 1.0f / 60.0f}};
    r.events = {{10, ReplayEvent::Kind::FingerDown, ""}, {70, ReplayEvent::Kind::FingerUp, ""}};
    return r;
}

TEST(DailyTower, ADailyGamesReplayNamesItsDay) {
    const Replay r = DailyGame(20088);
    ReplayDecodeError error;
    auto back = ReplayCodec::FromLink(ReplayCodec::ToLink(r, kDefaultReplayPage), error);
    ASSERT_TRUE(back) << error.message;
    EXPECT_TRUE(back->daily);
    EXPECT_EQ(back->day, 20088);
    EXPECT_EQ(*back, r);

    // The regular copy keeps the seed of day 20088, so a matching seed alone must not make a game
    // daily.
    Replay regular = r;
    regular.daily = false;
    regular.day = 0;
    back = ReplayCodec::Decode(ReplayCodec::Encode(regular), error);
    ASSERT_TRUE(back) << error.message;
    EXPECT_FALSE(back->daily);
}

TEST(DailyTower, ADailyReplayOfAnotherSeedOrBeyondTheCalendarIsRefused) {
    struct Case {
        const char* what;
        Replay replay;
        const char* message;
    };
    Replay otherSeed = DailyGame(20088);
    otherSeed.gameSeed = DailyTower::GameSeed(20087);
    // The seed stays that of day 20088 while the day becomes 2932896 + 1. The expected message is
    // about the day, so the calendar's end must be reported here, not the seed.
    Replay pastTheEnd = DailyGame(20088);
    pastTheEnd.day = DailyTower::kLastDay + 1;
    for (const Case& c :
         std::vector<Case>{{"another day's seed", otherSeed, "claims the daily tower of 2024-12-31"},
                           {"a day past the calendar", pastTheEnd, "a daily game's day of 2932897"}}) {
        ReplayDecodeError error;
        EXPECT_FALSE(ReplayCodec::Decode(ReplayCodec::Encode(c.replay), error)) << c.what;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.what << ": " << error.message;
    }
}

}  // namespace
}  // namespace tumbler
