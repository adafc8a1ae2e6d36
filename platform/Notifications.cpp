/*
 * Keeps channels in a list by id and hands a notification to the Deliver hook only if its channel
 * was registered first.
 */
#include "platform/Notifications.h"

#include "platform/World.h"

namespace tumbler {

Notifications::Notifications(World& world) : log_(world.Logger()) {}

// The pointer leads into the vector, so use it before registering another channel: growth may move
// the elements.
const NotificationChannel* Notifications::FindChannel(std::string_view id) const {
    for (const auto& c : channels_) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

void Notifications::RegisterChannel(const NotificationChannel& channel) {
    for (auto& c : channels_) {
        if (c.id == channel.id) {
            c = channel;
            OnChannelRegistered(c);
            return;
        }
    }
    channels_.push_back(channel);
    OnChannelRegistered(channels_.back());
}

bool Notifications::Send(const LocalNotification& notification, std::string_view channelId) {
    const NotificationChannel* channel = FindChannel(channelId);
    if (channel == nullptr) {
        log_.Write("Notifications: no channel \"" + std::string(channelId) + "\" is registered; \"" +
                   notification.title + "\" was not sent");
        return false;
    }
    Deliver(notification, *channel);
    // True means handed to the hook, which reports nothing back, not that anything was shown.
    return true;
}

void Notifications::CancelAll() {
    OnCancelAll();
}

}  // namespace tumbler
