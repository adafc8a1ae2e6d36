// The desktop's service forms that need no window: notifications, haptics and the browser.

#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "hosts/desktop/ControllerHaptics.h"
#include "hosts/desktop/DesktopNotifications.h"
#include "hosts/desktop/SdlBrowser.h"
#include "platform/HeadlessLocalClock.h"
#include "support/LogCapture.h"

namespace tumbler {
namespace {

TEST(DesktopNotificationsTest, TextIsMadeSafeForTheNotificationServer) {
    EXPECT_EQ(DesktopNotifications::Sanitize("Come <b>back</b> & play"),
              "Come &lt;b&gt;back&lt;/b&gt; &amp; play");
    // A valid two-byte UTF-8 character passes through unchanged.
    EXPECT_EQ(DesktopNotifications::Sanitize("caf\xC3\xA9"), "caf\xC3\xA9");
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte character but is followed by a space.
    // Each bad byte becomes one question mark, and the space after them survives.
    EXPECT_EQ(DesktopNotifications::Sanitize("bad \xFF\xC3 byte"), "bad ?? byte");
    // Of the control characters here only the newline is kept; the tab and the 0x01 byte each turn
    // into a space.
    EXPECT_EQ(DesktopNotifications::Sanitize("line\nbreak\ttab\x01"), "line\nbreak tab ");
    EXPECT_EQ(DesktopNotifications::Sanitize("\xED\xA0\x80"), "???");  // a surrogate is not UTF-8
}

class DesktopNotificationsFixture : public ::testing::Test {
protected:
    // The clock is installed and set to noon on 1 May 2030 before the notifications exist, so
    // "now" is fixed for every test. The channel is registered last because the tests send to it
    // by name.
    void SetUp() override {
        test::UseHeadlessDrivers();
        auto clock = std::make_unique<HeadlessLocalClock>(world_);
        // The plain pointer is taken before ownership moves to the world; the fixture keeps it
        // only to reach the headless form's own methods.
        clock_ = clock.get();
        world_.SetService<LocalClock>(std::move(clock));
        clock_->Set(DateTime(2030, 5, 1, 12, 0, 0));
        auto n = std::make_unique<DesktopNotifications>(world_);
        notes_ = n.get();
        world_.SetService<Notifications>(std::move(n));
        notes_->RegisterChannel({"default", "Default", "", NotificationChannel::kDefaultImportance});
    }
    World world_{1};
    test::LogCapture log_{world_.Logger()};
    HeadlessLocalClock* clock_ = nullptr;
    DesktopNotifications* notes_ = nullptr;
};

TEST_F(DesktopNotificationsFixture, ANotificationForLaterWaitsUntilItsTime) {
    LocalNotification n{"Tumbler", "Your tower misses you", "smallicon", "largeicon",
                        DateTime(2030, 5, 2, 12, 0, 0)};
    ASSERT_TRUE(notes_->Send(n, "default"));
    EXPECT_EQ(notes_->Waiting(), 1u);
    // One second early nothing happens, while a poll at exactly the due time delivers. The time is
    // passed to Poll directly, so the fixture's clock can stay where it is.
    notes_->Poll(DateTime(2030, 5, 2, 11, 59, 59));
    EXPECT_EQ(notes_->Waiting(), 1u);
    notes_->Poll(DateTime(2030, 5, 2, 12, 0, 0));
    EXPECT_EQ(notes_->Waiting(), 0u);
    // No notification service on this bus: the notification goes to the log.
    EXPECT_TRUE(log_.Contains("Notification: Tumbler | Your tower misses you"));
}

TEST_F(DesktopNotificationsFixture, ANotificationDueNowIsShownAtOnce) {
    // Due at 11:00 while the clock says 12:00, so Send shows it itself, without a Poll and without
    // ever counting it as waiting.
    LocalNotification n{"Now", "Play", "", "", DateTime(2030, 5, 1, 11, 0, 0)};
    ASSERT_TRUE(notes_->Send(n, "default"));
    EXPECT_EQ(notes_->Waiting(), 0u);
    EXPECT_TRUE(log_.Contains("Notification: Now | Play"));
}

TEST_F(DesktopNotificationsFixture, CancellingDropsTheWaitingOnes) {
    LocalNotification n{"Later", "Play", "", "", DateTime(2030, 6, 1, 0, 0, 0)};
    notes_->Send(n, "default");
    notes_->Send(n, "default");
    notes_->CancelAll();
    EXPECT_EQ(notes_->Waiting(), 0u);
    // Polling long after the due date shows that the cancelled notifications were really dropped
    // and not just left out of the count.
    notes_->Poll(DateTime(2031, 1, 1, 0, 0, 0));
    EXPECT_FALSE(log_.Contains("Notification: Later | Play"));
}

TEST(ControllerHapticsTest, HeavierKindsRumbleHarderAndFailureHardestOfAll) {
    auto light = ControllerHaptics::PulseFor(HapticKind::LightImpact);
    auto medium = ControllerHaptics::PulseFor(HapticKind::MediumImpact);
    auto heavy = ControllerHaptics::PulseFor(HapticKind::HeavyImpact);
    auto failure = ControllerHaptics::PulseFor(HapticKind::Failure);
    EXPECT_LT(light.low, medium.low);
    EXPECT_LT(medium.low, heavy.low);
    EXPECT_LT(light.milliseconds, heavy.milliseconds);
    // Walking the kinds by number relies on their values running from zero without gaps. Failure
    // is among them and is compared with itself, hence "at most" and not "less than".
    for (int k = 0; k < kHapticKindCount; ++k) {
        auto p = ControllerHaptics::PulseFor(static_cast<HapticKind>(k));
        EXPECT_GT(p.milliseconds, 0u);
        EXPECT_LE(p.milliseconds, failure.milliseconds);
        EXPECT_LE(p.low, failure.low);
    }
}

TEST(ControllerHapticsTest, WithoutAControllerFeedbackDoesNothing) {
    World world{1};
    ControllerHaptics haptics(world);
    EXPECT_EQ(haptics.ControllerCount(), 0u);
    haptics.Play(HapticKind::HeavyImpact);  // no device to drive, and no harm done
    EXPECT_EQ(haptics.ControllerCount(), 0u);
}

TEST(SdlBrowserTest, OnlyWebAddressesAreHandedOn) {
    World world{1};
    test::LogCapture log(world.Logger());
    SdlBrowser browser(world);
    EXPECT_FALSE(browser.OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(browser.OpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(browser.OpenUrl("https://example.com/a b"));
    // Each refusal, for a local file, a script and an address with a space, leaves exactly one
    // line in the log.
    EXPECT_EQ(log.lines.size(), 3u);
}

}  // namespace
}  // namespace tumbler
