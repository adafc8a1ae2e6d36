#pragma once
// Local notifications on the web: a page has no scheduler that outlives it, so notifications for
// later wait here and are shown through the Notification API when their time comes while the game is
// still open (the host polls). Cancelling drops the waiting ones and closes those on screen.

#include <vector>

#include "platform/Notifications.h"

namespace tumbler {

class WebNotifications : public Notifications {
public:
    explicit WebNotifications(World& world);

    // Shows every waiting notification whose time is at or before now.
    void Poll(const DateTime& now);
    std::size_t Waiting() const { return waiting_.size(); }

protected:
    void Deliver(const LocalNotification& notification, const NotificationChannel& channel) override;
    void OnCancelAll() override;

private:
    void Show(const LocalNotification& notification);

    World& world_;
    std::vector<LocalNotification> waiting_;
};

}  // namespace tumbler
