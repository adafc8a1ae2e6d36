#pragma once
// Local notifications on a Linux desktop: shown through the freedesktop notification service on the
// session bus when one runs, written to the log otherwise. A desktop has no scheduler that outlives
// the program, so notifications for later wait here and are shown when their time comes while the
// game is still running (the host polls); cancelling drops those and closes the ones on screen.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Notifications.h"

struct DBusConnection;

namespace tumbler {

class Log;

class DesktopNotifications : public Notifications {
public:
    explicit DesktopNotifications(World& world);
    ~DesktopNotifications() override;

    // Shows every waiting notification whose time is at or before now.
    void Poll(const DateTime& now);
    std::size_t Waiting() const { return waiting_.size(); }
    // Whether a notification service answered on the session bus.
    bool ServiceAvailable();

    // Text as a notification server takes it: valid UTF-8, markup characters escaped, no control
    // characters but line feeds. A malformed string would make the bus library abort the program.
    static std::string Sanitize(const std::string& text);

protected:
    void Deliver(const LocalNotification& notification, const NotificationChannel& channel) override;
    void OnCancelAll() override;

private:
    struct Entry {
        LocalNotification notification;
        int importance;
    };
    void Show(const Entry& entry);
    bool Connect();

    Log& log_;
    World& world_;
    std::vector<Entry> waiting_;
    std::vector<std::uint32_t> shown_;
    DBusConnection* bus_ = nullptr;
    bool triedBus_ = false;
    bool serviceFound_ = false;
};

}  // namespace tumbler
