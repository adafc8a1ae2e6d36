/*
 * Turns static scheduling calls into notifications handed to the device's service. A scheduling
 * call finds the current world's component through the instance slot, works out a fire time from
 * the local clock or from the caller's calendar fields, builds the notification and gives both to
 * Send. The shorter time-from-now forms fill in zeros and call the longest one, so that arithmetic
 * lives in one place. OnCreate has to run before a call can have an effect, since it fills the
 * slot and fetches the service and the clock.
 */
#include "shell/EasyNotifications.h"

#include "platform/LocalClock.h"
#include "platform/World.h"

namespace tumbler {

EasyNotifications::~EasyNotifications() {
    // Null if OnCreate never ran; then there is no slot to release.
    if (m_slot != nullptr)
        m_slot->Release(this);
}

void EasyNotifications::OnCreate() {
    World& world = GetWorld();
    m_slot = &InstanceSlot<EasyNotifications>::Of(world);
    // From here on static calls find this component, and they use the service and the clock
    // without a null check, so both are fetched in this same step.
    m_slot->instance = this;
    m_service = &world.Service<Notifications>();
    m_clock = &world.Service<LocalClock>();
    m_defaultChannel =
        NotificationChannel{std::string(kChannelId), "", "", NotificationChannel::kDefaultImportance};
    m_service->RegisterChannel(m_defaultChannel);
}

void EasyNotifications::OnDestroy() {
    m_slot->Release(this);
}

LocalNotification EasyNotifications::BuildNotification(std::string_view title, std::string_view body,
                                                       std::string_view /*smallIcon*/,
                                                       std::string_view /*largeIcon*/) {
    // The icons are resources of the app's package; only these two names exist there.
    LocalNotification n;
    n.title = title;
    n.text = body;
    n.smallIcon = kSmallIcon;
    n.largeIcon = kLargeIcon;
    return n;
}

DateTime EasyNotifications::DaysFromNow(std::int32_t days, std::int32_t hour, std::int32_t minute,
                                        std::int32_t second) const {
    // Counts from the start of today, not from the present moment: at 18:30 on 10 May, (1, 9, 0,
    // 0) gives 09:00 on 11 May.
    return m_clock->Now().Date().AddDays(days).AddHours(hour).AddMinutes(minute).AddSeconds(second);
}

void EasyNotifications::Send(LocalNotification notification, const DateTime& fireTime) {
    // The notification is passed by value, so setting the time here changes no object of the
    // caller's.
    notification.fireTime = fireTime;
    m_service->Send(notification, kChannelId);
}

void EasyNotifications::ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                        std::string_view smallIcon,
                                                        std::string_view largeIcon, std::int32_t seconds) {
    // The number of arguments picks the overload. A call with 90 seconds arrives there as 0, 0, 0,
    // 90 and fires a minute and a half from now.
    ScheduleNotificationTimeFromNow(title, body, smallIcon, largeIcon, 0, 0, 0, seconds);
}

void EasyNotifications::ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                        std::string_view smallIcon,
                                                        std::string_view largeIcon, std::int32_t minutes,
                                                        std::int32_t seconds) {
    ScheduleNotificationTimeFromNow(title, body, smallIcon, largeIcon, 0, 0, minutes, seconds);
}

void EasyNotifications::ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                        std::string_view smallIcon,
                                                        std::string_view largeIcon, std::int32_t hours,
                                                        std::int32_t minutes, std::int32_t seconds) {
    ScheduleNotificationTimeFromNow(title, body, smallIcon, largeIcon, 0, hours, minutes, seconds);
}

void EasyNotifications::ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                        std::string_view smallIcon,
                                                        std::string_view largeIcon, std::int32_t days,
                                                        std::int32_t hours, std::int32_t minutes,
                                                        std::int32_t seconds) {
    EasyNotifications* const self = Instance();
    if (self == nullptr)
        return;
    // The amounts are added to the present date and time: at 23:50 on 31 December, 15 minutes give
    // 00:05 on 1 January.
    const DateTime fire =
        self->m_clock->Now().AddDays(days).AddHours(hours).AddMinutes(minutes).AddSeconds(seconds);
    self->Send(BuildNotification(title, body, smallIcon, largeIcon), fire);
}

void EasyNotifications::ScheduleNotificationDaysFromNow(std::string_view title, std::string_view body,
                                                        std::string_view smallIcon,
                                                        std::string_view largeIcon, std::int32_t days,
                                                        std::int32_t hour, std::int32_t minute,
                                                        std::int32_t second) {
    EasyNotifications* const self = Instance();
    if (self == nullptr)
        return;
    self->Send(BuildNotification(title, body, smallIcon, largeIcon),
               self->DaysFromNow(days, hour, minute, second));
}

void EasyNotifications::ScheduleNotification(std::string_view title, std::string_view body, std::int32_t year,
                                             std::int32_t month, std::int32_t day, std::int32_t hour,
                                             std::int32_t minute, std::int32_t second) {
    EasyNotifications* const self = Instance();
    if (self == nullptr)
        return;
    const DateTime fire(year, month, day, hour, minute, second);
    // The other forms add to the clock's time and carry; here the fields come straight from the
    // caller and may name no real date. The title in the log line tells which notification was
    // dropped.
    if (!fire.IsValid()) {
        self->GetWorld().Logger().Write("EasyNotifications: no such date " + fire.ToString() + " for \"" +
                                        std::string(title) + "\"");
        return;
    }
    self->Send(BuildNotification(title, body, kSmallIcon, kLargeIcon), fire);
}

void EasyNotifications::ClearAllNotifications() {
    EasyNotifications* const self = Instance();
    if (self != nullptr)
        self->m_service->CancelAll();
}

}  // namespace tumbler
