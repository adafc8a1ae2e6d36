#pragma once
// A notification service that shows nothing and keeps what it was asked: the notifications sent
// since the last cancel, each with its channel, and how often all were cancelled.

#include <string>
#include <vector>

#include "platform/Notifications.h"

namespace tumbler {

class HeadlessNotifications : public Notifications {
public:
    explicit HeadlessNotifications(World& world) : Notifications(world) {}

    struct Sent {
        LocalNotification notification;
        std::string channelId;
    };
    const std::vector<Sent>& Scheduled() const { return scheduled_; }
    int CancelCount() const { return cancels_; }

protected:
    void Deliver(const LocalNotification& notification, const NotificationChannel& channel) override {
        scheduled_.push_back({notification, channel.id});
    }
    void OnCancelAll() override {
        scheduled_.clear();
        ++cancels_;
    }

private:
    std::vector<Sent> scheduled_;
    int cancels_ = 0;
};

}  // namespace tumbler
