#pragma once
// The device's local notification service: channels the app registers, notifications sent on a
// channel to appear at a local date and time, and cancelling all of the app's notifications.
// This form keeps the channels and shows nothing; a host's service overrides the three hooks.

#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/WorldService.h"

namespace tumbler {

class Log;

struct NotificationChannel {
    static constexpr int kDefaultImportance = 3;  // none 0, min 1, low 2, default 3, high 4

    std::string id;
    std::string name;
    std::string description;
    int importance = kDefaultImportance;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;  // icon resource names of the app's package
    std::string largeIcon;
    DateTime fireTime;  // local; a time in the past is the service's to handle
};

class Notifications : public WorldService {
public:
    explicit Notifications(World& world);

    // Registering an id again replaces that channel's settings.
    void RegisterChannel(const NotificationChannel& channel);
    // False, with a log line, when no channel of that id is registered: the device would not show it.
    bool Send(const LocalNotification& notification, std::string_view channelId);
    void CancelAll();

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    const NotificationChannel* FindChannel(std::string_view id) const;

protected:
    virtual void OnChannelRegistered(const NotificationChannel&) {}
    virtual void Deliver(const LocalNotification&, const NotificationChannel&) {}
    virtual void OnCancelAll() {}

private:
    Log& log_;
    std::vector<NotificationChannel> channels_;
};

}  // namespace tumbler
