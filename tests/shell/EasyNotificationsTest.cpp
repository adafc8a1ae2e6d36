// Local notifications: the default channel, fire times from now with calendar carry, a time of day
// some days ahead, a calendar date, the fixed icons, and cancelling.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/HeadlessLocalClock.h"
#include "platform/HeadlessNotifications.h"
#include "platform/World.h"
#include "shell/EasyNotifications.h"
#include "support/LogCapture.h"

namespace tumbler {
namespace {

using Sched = EasyNotifications;

// Runs the static scheduling calls against a world whose clock is stopped at kNow and whose
// notification service keeps a list of what it was handed. The fixture puts both services into the
// world before it adds the component, because creating the component already registers a channel
// with the service. A call finds its component through the current world, works out a fire time
// from the clock and passes the result on. The tests then read it back through a plain pointer to
// the service, which the world owns.
class EasyNotificationsTest : public ::testing::Test {
protected:
    // Half an hour before the end of a leap-year February, so carries cross a day and a month.
    static constexpr DateTime kNow{2024, 2, 28, 23, 30, 0};

    // The pointer to the service is taken before the move, since the unique_ptr is empty
    // afterwards. Clock and service come before AddComponent: a component made first would have no
    // service here to take its channel.
    EasyNotificationsTest() : log(world.Logger()) {
        auto clock = std::make_unique<HeadlessLocalClock>(world);
        clock->Set(kNow);
        world.SetService<LocalClock>(std::move(clock));
        auto service = std::make_unique<HeadlessNotifications>(world);
        notifications = service.get();
        world.SetService<Notifications>(std::move(service));
        component = &world.CreateNode("Notifications").AddComponent<EasyNotifications>();
    }

    // The fire time of the one notification that `schedule` sends.
    DateTime FireTimeOf(const std::function<void()>& schedule) {
        // The list keeps growing over a test, so the growth is checked and the last entry is the
        // one just sent. The check is an EXPECT because an ASSERT cannot be used in a function
        // that returns a value, hence the guard against calling back() on an empty list.
        const std::size_t before = notifications->Scheduled().size();
        schedule();
        EXPECT_EQ(notifications->Scheduled().size(), before + 1);
        return notifications->Scheduled().empty() ? DateTime()
                                                  : notifications->Scheduled().back().notification.fireTime;
    }

    // Declared first because the scope and the log capture below are built from it; members are
    // destroyed in reverse order, so both are gone before the world is.
    World world;
    World::Scope current{world};  // the test schedules through the static forms
    test::LogCapture log;
    HeadlessNotifications* notifications = nullptr;
    EasyNotifications* component = nullptr;
};

TEST_F(EasyNotificationsTest, CreationRegistersTheDefaultChannel) {
    EXPECT_EQ(EasyNotifications::Instance(), component);
    const NotificationChannel* channel = notifications->FindChannel("default");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->name, "");
    EXPECT_EQ(channel->description, "");
    EXPECT_EQ(channel->importance, 3);
    EXPECT_EQ(component->DefaultChannel().id, "default");
}

// The count of numbers picks the overload: one is seconds, two are minutes and seconds, three
// start at hours and four at days. The first four rows write the same hour in each form.
TEST_F(EasyNotificationsTest, TheFormsFromNowAgreeAndCarryAcrossTheCalendar) {
    struct Case {
        const char* name;
        std::function<void()> schedule;
        DateTime expected;
    };
    // Signed parts are summed before the calendar is applied. One day and 30 minutes from 28
    // February 23:30 passes 29 February and ends at 1 March 00:00; minus one day and 31 minutes
    // gives 27 February 22:59; two hours less 90 minutes is half an hour, so midnight.
    const Case cases[] = {
        {"3600 seconds",
         [] { Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 3600); },
         {2024, 2, 29, 0, 30, 0}},
        {"1 hour",
         [] { Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 1, 0, 0); },
         {2024, 2, 29, 0, 30, 0}},
        {"60 minutes",
         [] { Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 60, 0); },
         {2024, 2, 29, 0, 30, 0}},
        {"0 days 1 hour",
         [] { Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 0, 1, 0, 0); },
         {2024, 2, 29, 0, 30, 0}},
        {"90 minutes",
         [] { Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 90, 0); },
         {2024, 2, 29, 1, 0, 0}},
        {"past the leap day",
         [] { Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 1, 0, 30, 0); },
         {2024, 3, 1, 0, 0, 0}},
        {"negative moves back",
         [] { Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", -1, 0, -31, 0); },
         {2024, 2, 27, 22, 59, 0}},
        {"mixed signs",
         [] { Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 0, 2, -90, 0); },
         {2024, 2, 29, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FireTimeOf(c.schedule), c.expected);
    }
}

// The day is counted from the clock's date and the time of day replaces the clock's. Two days
// after 28 February 2024 is 1 March, as the leap day lies between.
TEST_F(EasyNotificationsTest, ATimeOfDayDaysFromNowIsOnThatLocalDay) {
    struct Case {
        int days, hour, minute, second;
        DateTime expected;
    };
    for (const Case& c :
         {Case{1, 19, 0, 0, {2024, 2, 29, 19, 0, 0}}, Case{2, 8, 15, 30, {2024, 3, 1, 8, 15, 30}},
          Case{0, 7, 0, 0, {2024, 2, 28, 7, 0, 0}}, Case{-1, 23, 59, 59, {2024, 2, 27, 23, 59, 59}}}) {
        SCOPED_TRACE(c.expected.ToString());
        EXPECT_EQ(FireTimeOf([&] {
                      Sched::ScheduleNotificationDaysFromNow("t", "b", "", "", c.days, c.hour, c.minute,
                                                             c.second);
                  }),
                  c.expected);
    }
    // Earlier today is handed to the service as it is: before now.
    EXPECT_LT(notifications->Scheduled()[2].notification.fireTime, kNow);
}

TEST_F(EasyNotificationsTest, EveryNotificationShowsTheFixedIconsOnTheDefaultChannel) {
    // The icon arguments differ from the names expected below, which shows that the caller's icons
    // are ignored.
    Sched::ScheduleNotificationTimeFromNow("Come back", "The tower waits", "my_small", "my_large", 5);
    Sched::ScheduleNotificationDaysFromNow("Daily", "Spin again", "x", "y", 1, 9, 0, 0);
    Sched::ScheduleNotification("Event", "Starts now", 2024, 3, 10, 12, 0, 0);
    ASSERT_EQ(notifications->Scheduled().size(), 3u);
    for (const auto& sent : notifications->Scheduled()) {
        SCOPED_TRACE(sent.notification.title);
        EXPECT_EQ(sent.channelId, "default");
        EXPECT_EQ(sent.notification.smallIcon, "smallicon");
        EXPECT_EQ(sent.notification.largeIcon, "largeicon");
    }
    const LocalNotification& first = notifications->Scheduled()[0].notification;
    EXPECT_EQ(first.title, "Come back");
    EXPECT_EQ(first.text, "The tower waits");
    EXPECT_EQ(notifications->Scheduled()[2].notification.fireTime, DateTime(2024, 3, 10, 12, 0, 0));
}

TEST_F(EasyNotificationsTest, ADateThatDoesNotExistIsNotSent) {
    Sched::ScheduleNotification("t", "b", 2023, 2, 29, 12, 0, 0);
    Sched::ScheduleNotification("t", "b", 2024, 13, 1, 12, 0, 0);
    EXPECT_TRUE(notifications->Scheduled().empty());
    // The capture began before the component was made, so these two lines are the total for the
    // set-up and both refused calls.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(EasyNotificationsTest, ClearCancelsAllAndWithoutTheComponentNothingHappens) {
    Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 10);
    Sched::ClearAllNotifications();
    EXPECT_TRUE(notifications->Scheduled().empty());
    EXPECT_EQ(notifications->CancelCount(), 1);

    world.Destroy(component->Node());
    // The instance is looked at after a step, once the destroyed node has been dealt with.
    world.Step(0.016f);
    EXPECT_EQ(EasyNotifications::Instance(), nullptr);
    Sched::ScheduleNotificationTimeFromNow("t", "b", "", "", 10);
    Sched::ClearAllNotifications();
    EXPECT_TRUE(notifications->Scheduled().empty());
    // Still the one cancel from before: the second clear did not reach the service.
    EXPECT_EQ(notifications->CancelCount(), 1);
}

}  // namespace
}  // namespace tumbler
