/*
 * Decides when a notification goes out and carries it to the desktop's notification service over
 * D-Bus. Deliver shows a due notification at once and queues a later one, which Poll takes out
 * when its time comes; both end in Show. Show connects to the session bus on first use, escapes
 * title and text through Sanitize, and keeps the id the service replies with. OnCancelAll empties
 * the queue and uses those ids to close what was shown. Without a bus or a service, Show writes to
 * the log instead.
 */
#include "hosts/desktop/DesktopNotifications.h"

#include <dbus/dbus.h>

#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace tumbler {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// Show blocks its caller while it waits for the reply, so this bounds how long one notification
// can hold up a frame.
constexpr int kReplyTimeoutMs = 1000;

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and the comparisons
    // below would go wrong.
    auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte such as 0x82 matches no pattern and gives 0.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Must come before the loop, which reads up to n - 1 bytes further on.
    if (n == 0 || i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    // 0xC0 and 0xC1 could only encode values below 0x80, which fit in one byte.
    if (n == 2 && c < 0xC2)
        return 0;  // overlong
    if (n == 3) {
        auto c1 = static_cast<unsigned char>(s[i + 1]);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))
            return 0;  // overlong, surrogates
    }
    if (n == 4) {
        auto c1 = static_cast<unsigned char>(s[i + 1]);
        // Below F0 90 the value would fit in three bytes; above F4 8F it passes U+10FFFF, the last
        // code point.
        if ((c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90))
            return 0;
    }
    return n;
}

}  // namespace

// Walks the text one UTF-8 sequence at a time, so the result can be longer than the input: the
// bytes 'a', 0xFF, '<' become "a?&lt;".
std::string DesktopNotifications::Sanitize(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = Utf8Length(text, i);
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        char c = text[i];
        if (n == 1) {
            if (c == '&') {
                out += "&amp;";
            } else if (c == '<') {
                out += "&lt;";
            } else if (c == '>') {
                out += "&gt;";
            } else if (static_cast<unsigned char>(c) < 0x20 && c != '\n') {
                // This takes in an embedded NUL, which would otherwise cut the text short when
                // Show passes it on as a C string.
                out += ' ';
            } else if (c == 0x7F) {
                out += ' ';
            } else {
                out += c;
            }
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

DesktopNotifications::DesktopNotifications(World& world)
    : Notifications(world), log_(world.Logger()), world_(world) {}

// A private connection has to be closed by its owner before the last reference goes; libdbus does
// not do it on unref.
DesktopNotifications::~DesktopNotifications() {
    if (bus_ != nullptr) {
        dbus_connection_close(bus_);
        dbus_connection_unref(bus_);
    }
}

// Tries the bus once and remembers the answer. Later calls return the first result, so a service
// that starts afterwards is not picked up by this object.
bool DesktopNotifications::Connect() {
    if (triedBus_)
        return serviceFound_;
    triedBus_ = true;
    DBusError error;
    dbus_error_init(&error);
    bus_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (bus_ == nullptr) {
        log_.Write(std::string("Notifications: no session bus (") +
                   (error.message != nullptr ? error.message : "?") + "); notifications go to the log");
        dbus_error_free(&error);
        return false;
    }
    // By default libdbus ends the process when a bus connection drops; losing the session bus must
    // not take the game down.
    dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    // A failed query counts as no service. The connection stays open either way, and the
    // destructor closes it.
    serviceFound_ = dbus_bus_name_has_owner(bus_, kService, &error) == TRUE;
    if (dbus_error_is_set(&error))
        dbus_error_free(&error);
    if (!serviceFound_)
        log_.Write("Notifications: no notification service runs; notifications go to the log");
    return serviceFound_;
}

bool DesktopNotifications::ServiceAvailable() {
    return Connect();
}

// A notification without a valid fire time is treated as due now. The entry carries the channel's
// importance along, since Show has no channel to ask.
void DesktopNotifications::Deliver(const LocalNotification& notification,
                                   const NotificationChannel& channel) {
    Entry entry{notification, channel.importance};
    DateTime now = world_.Service<LocalClock>().Now();
    if (!notification.fireTime.IsValid() || notification.fireTime <= now) {
        Show(entry);
    } else {
        waiting_.push_back(std::move(entry));
    }
}

// Due entries are shown in the order they were delivered, not by fire time, when several fall due
// in the same poll.
void DesktopNotifications::Poll(const DateTime& now) {
    for (std::size_t i = 0; i < waiting_.size();) {
        if (waiting_[i].notification.fireTime <= now) {
            // Moved out before the erase, because Show works on a reference and the slot is about
            // to be overwritten. The next entry then slides into index i, which is why i does not
            // advance here.
            Entry due = std::move(waiting_[i]);
            waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
            Show(due);
        } else {
            ++i;
        }
    }
}

void DesktopNotifications::Show(const Entry& entry) {
    const LocalNotification& n = entry.notification;
    if (!Connect()) {
        log_.Write("Notification: " + n.title + " | " + n.text);
        return;
    }
    // The service uses the same name for its interface as for its bus name, hence kService twice.
    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "Notify");
    if (call == nullptr)
        return;
    std::string app = "Tumbler", icon = "applications-games";
    std::string title = Sanitize(n.title), body = Sanitize(n.text);
    // libdbus is handed the address of a char pointer, so each string needs a named pointer, and
    // the strings behind them must live until they are appended.
    const char* appName = app.c_str();
    const char* iconName = icon.c_str();
    const char* summary = title.c_str();
    const char* text = body.c_str();
    // Zero asks for a new notification instead of replacing one, and a timeout of -1 leaves the
    // duration to the service.
    dbus_uint32_t replaces = 0;
    dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints, entryIter, variant;
    // The arguments must be appended in the order of the Notify signature, susssasa{sv}i.
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &iconName);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    // There are no actions, but the signature still needs the empty array in its place.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &actions);
    dbus_message_iter_close_container(&args, &actions);
    // Channel importance as the desktop's urgency: low below the default, normal otherwise.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    const char* urgencyKey = "urgency";
    unsigned char urgency = entry.importance < NotificationChannel::kDefaultImportance ? 0 : 1;
    // Each container is closed before the one around it: variant, then dictionary entry, then
    // array.
    dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entryIter);
    dbus_message_iter_append_basic(&entryIter, DBUS_TYPE_STRING, &urgencyKey);
    dbus_message_iter_open_container(&entryIter, DBUS_TYPE_VARIANT, DBUS_TYPE_BYTE_AS_STRING, &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BYTE, &urgency);
    dbus_message_iter_close_container(&entryIter, &variant);
    dbus_message_iter_close_container(&hints, &entryIter);
    dbus_message_iter_close_container(&args, &hints);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);

    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus_, call, kReplyTimeoutMs, &error);
    dbus_message_unref(call);
    if (reply == nullptr) {
        log_.Write("Notification (not shown: " + std::string(error.message != nullptr ? error.message : "?") +
                   "): " + n.title + " | " + n.text);
        dbus_error_free(&error);
        return;
    }
    dbus_uint32_t id = 0;
    // Only an id that was really read is kept; OnCancelAll has no other way to address the
    // notification.
    if (dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID) == TRUE)
        shown_.push_back(id);
    if (dbus_error_is_set(&error))
        dbus_error_free(&error);
    dbus_message_unref(reply);
}

void DesktopNotifications::OnCancelAll() {
    waiting_.clear();
    // Without a service nothing was put on screen, so forgetting the ids is enough.
    if (bus_ == nullptr || !serviceFound_) {
        shown_.clear();
        return;
    }
    for (dbus_uint32_t id : shown_) {
        DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "CloseNotification");
        if (call == nullptr)
            continue;
        dbus_message_append_args(call, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(bus_, call, nullptr);
        dbus_message_unref(call);
    }
    // The close calls ask for no reply and are only queued by the send, so they are pushed out
    // here.
    dbus_connection_flush(bus_);
    shown_.clear();
}

}  // namespace tumbler
