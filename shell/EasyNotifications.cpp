/*
 * Turns static scheduling calls into local notifications handed to the device's service. Each call
 * works out a fire time, either from the world's local clock or from a given date, builds the
 * notification and passes both to Send, which posts it on the default channel. The static calls
 * reach the service and the clock through m_instance, so OnCreate must have run first; before
 * that, and after the component is destroyed, they return without doing anything.
 */
#include "shell/EasyNotifications.h"

#include "platform/LocalClock.h"
#include "platform/World.h"

namespace tumbler {

EasyNotifications* EasyNotifications::m_instance = nullptr;

EasyNotifications::~EasyNotifications() {
    if (m_instance == this)
        m_instance = nullptr;
}

// The instance is published here rather than in the constructor, because the static calls use the
// service and clock behind it, and those come from the world. The channel is registered at the
// same point so that it is known before a Send names it.
void EasyNotifications::OnCreate() {
    m_instance = this;
    World& world = GetWorld();
    m_service = &world.Service<Notifications>();
    m_clock = &world.Service<LocalClock>();
    m_defaultChannel =
        NotificationChannel{std::string(kChannelId), "", "", NotificationChannel::kDefaultImportance};
    m_service->RegisterChannel(m_defaultChannel);
}

void EasyNotifications::OnDestroy() {
    if (m_instance == this)
        m_instance = nullptr;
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

// Date() drops the time of day, so the amounts count from midnight. At 18:30 on 10 March, one day
// and 9:00:00 give 11 March 09:00, where adding the same amounts to the present moment would give
// 12 March 03:30.
DateTime EasyNotifications::DaysFromNow(std::int32_t days, std::int32_t hour, std::int32_t minute,
                                        std::int32_t second) const {
    return m_clock->Now().Date().AddDays(days).AddHours(hour).AddMinutes(minute).AddSeconds(second);
}

// The notification is taken by value, so the fire time is set on this call's own copy.
void EasyNotifications::Send(LocalNotification notification, const DateTime& fireTime) {
    notification.fireTime = fireTime;
    m_service->Send(notification, kChannelId);
}

void EasyNotifications::ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                        std::string_view smallIcon,
                                                        std::string_view largeIcon, std::int32_t seconds) {
    // The number of integers picks the overload, with the largest unit first and seconds last.
    // Each short form fills the larger units with zeros and calls the four-integer form, so 90
    // becomes 0, 0, 0, 90.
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
    if (m_instance == nullptr)
        return;
    // Starts from the full present time, not midnight: 31 January 23:59:30 plus 45 seconds fires
    // on 1 February at 00:00:15.
    const DateTime fire =
        m_instance->m_clock->Now().AddDays(days).AddHours(hours).AddMinutes(minutes).AddSeconds(seconds);
    m_instance->Send(BuildNotification(title, body, smallIcon, largeIcon), fire);
}

void EasyNotifications::ScheduleNotificationDaysFromNow(std::string_view title, std::string_view body,
                                                        std::string_view smallIcon,
                                                        std::string_view largeIcon, std::int32_t days,
                                                        std::int32_t hour, std::int32_t minute,
                                                        std::int32_t second) {
    if (m_instance == nullptr)
        return;
    m_instance->Send(BuildNotification(title, body, smallIcon, largeIcon),
                     m_instance->DaysFromNow(days, hour, minute, second));
}

void EasyNotifications::ScheduleNotification(std::string_view title, std::string_view body, std::int32_t year,
                                             std::int32_t month, std::int32_t day, std::int32_t hour,
                                             std::int32_t minute, std::int32_t second) {
    if (m_instance == nullptr)
        return;
    const DateTime fire(year, month, day, hour, minute, second);
    // The date comes from the caller and may not exist, unlike the ones computed from the clock.
    // It is logged with the title, so the call that asked for it can be found.
    if (!fire.IsValid()) {
        m_instance->GetWorld().Logger().Write("EasyNotifications: no such date " + fire.ToString() +
                                              " for \"" + std::string(title) + "\"");
        return;
    }
    m_instance->Send(BuildNotification(title, body, kSmallIcon, kLargeIcon), fire);
}

void EasyNotifications::ClearAllNotifications() {
    if (m_instance != nullptr)
        m_instance->m_service->CancelAll();
}

}  // namespace tumbler
