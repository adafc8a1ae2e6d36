/*
 * Shows notifications that are due at once and keeps later ones in a list that Poll empties as
 * their times come. Both ways end in Show, which logs a refusal by the page and does not try
 * again. Cancelling clears the list and closes what is on screen.
 */
#include "hosts/web/WebNotifications.h"

#include <algorithm>

#include "hosts/web/WebPage.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace tumbler {

WebNotifications::WebNotifications(World& world) : Notifications(world), world_(world) {}

void WebNotifications::Deliver(const LocalNotification& notification, const NotificationChannel&) {
    tumbler_page_want_notifications();
    if (notification.fireTime <= world_.Service<LocalClock>().Now()) {
        Show(notification);
    } else {
        waiting_.push_back(notification);
    }
}

void WebNotifications::Poll(const DateTime& now) {
    if (waiting_.empty())
        return;
    // Entries still to come move to the front, due ones to the back, each group in its order of
    // arrival. With 10:00, 12:00, 11:00 waiting at 11:00, the first and last are shown.
    auto due = std::stable_partition(waiting_.begin(), waiting_.end(),
                                     [&](const LocalNotification& n) { return now < n.fireTime; });
    for (auto it = due; it != waiting_.end(); ++it)
        Show(*it);
    waiting_.erase(due, waiting_.end());
}

void WebNotifications::Show(const LocalNotification& notification) {
    if (tumbler_page_notify(notification.title.c_str(), notification.text.c_str()) == 0) {
        world_.Logger().Write("Notifications: the page may not show \"" + notification.title + "\"");
    }
}

void WebNotifications::OnCancelAll() {
    waiting_.clear();
    tumbler_page_close_notifications();
}

}  // namespace tumbler
