#pragma once
// Local notifications on the app's one channel, "default": a time from now, a time of day some days
// from now, or a calendar date and time; and cancelling all of them. Every notification shows the
// icons "smallicon" and "largeicon" of the app's package, whatever the caller names.
//
// All operations are static and act on the one notifications component of the current world;
// without it they do nothing.

#include <cstdint>
#include <string_view>

#include "platform/Component.h"
#include "platform/DateTime.h"
#include "platform/InstanceSlot.h"
#include "platform/Notifications.h"

namespace tumbler {

class LocalClock;

class EasyNotifications : public Component {
public:
    static constexpr std::string_view kChannelId = "default";
    static constexpr std::string_view kSmallIcon = "smallicon";
    static constexpr std::string_view kLargeIcon = "largeicon";

    static EasyNotifications* Instance() { return InstanceSlot<EasyNotifications>::Current().instance; }

    EasyNotifications() = default;
    ~EasyNotifications() override;
    EasyNotifications(const EasyNotifications&) = delete;
    EasyNotifications& operator=(const EasyNotifications&) = delete;

    // Registers the channel with the device's service.
    void OnCreate() override;
    void OnDestroy() override;

    // Now plus the amounts, with calendar carry; negative amounts move back.
    static void ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                std::string_view smallIcon, std::string_view largeIcon,
                                                std::int32_t seconds);
    static void ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                std::string_view smallIcon, std::string_view largeIcon,
                                                std::int32_t minutes, std::int32_t seconds);
    static void ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                std::string_view smallIcon, std::string_view largeIcon,
                                                std::int32_t hours, std::int32_t minutes,
                                                std::int32_t seconds);
    static void ScheduleNotificationTimeFromNow(std::string_view title, std::string_view body,
                                                std::string_view smallIcon, std::string_view largeIcon,
                                                std::int32_t days, std::int32_t hours, std::int32_t minutes,
                                                std::int32_t seconds);
    // At hour:minute:second of the local day `days` from today; callers give a valid time of day.
    static void ScheduleNotificationDaysFromNow(std::string_view title, std::string_view body,
                                                std::string_view smallIcon, std::string_view largeIcon,
                                                std::int32_t days, std::int32_t hour, std::int32_t minute,
                                                std::int32_t second);
    // At that local date and time. A date that does not exist (month 13, February 30) is not sent.
    static void ScheduleNotification(std::string_view title, std::string_view body, std::int32_t year,
                                     std::int32_t month, std::int32_t day, std::int32_t hour,
                                     std::int32_t minute, std::int32_t second);
    static void ClearAllNotifications();

    const NotificationChannel& DefaultChannel() const { return m_defaultChannel; }

private:
    static LocalNotification BuildNotification(std::string_view title, std::string_view body,
                                               std::string_view smallIcon, std::string_view largeIcon);
    DateTime DaysFromNow(std::int32_t days, std::int32_t hour, std::int32_t minute,
                         std::int32_t second) const;
    void Send(LocalNotification notification, const DateTime& fireTime);

    NotificationChannel m_defaultChannel;
    Notifications* m_service = nullptr;
    const LocalClock* m_clock = nullptr;
    InstanceSlot<EasyNotifications>* m_slot = nullptr;  // this component's world's; the world outlives it
};

}  // namespace tumbler
