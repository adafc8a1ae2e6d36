#include "platform/HeadlessAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/DecimalNumber.h"
#include "platform/JsonText.h"
#include "platform/LocalClock.h"
#include "platform/SafeFile.h"
#include "platform/Storage.h"
#include "platform/World.h"

namespace tumbler {

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    AppendJsonEscaped(out, text);
    out += '"';
}

// The shortest decimal text that reads back as the same float, so 0.1f is written 0.1.
void AppendJsonFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no NaN or infinity
        return;
    }
    char buf[32];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        float back = 0;
        if (ParseFloat(buf, back) && back == value)
            break;
    }
    out += buf;
}

// The log opened for appending, or -1 with the reason: through the data files' safe open, so a
// planted link is never followed, a FIFO never waited on, and nothing but a regular file written.
int OpenForAppend(const std::string& path, struct stat& st, std::string& problem) {
    // Readable too, for the one look at its last byte; a log that may only be written is fine.
    int fd = OpenRegularFile(path, O_RDWR | O_APPEND | O_CREAT, problem);
    if (fd < 0 && errno == EACCES)
        fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, problem);
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string HeadlessAnalytics::EventLine(std::string_view name, std::string_view time,
                                         const AnalyticsParameters& parameters) {
    std::string line = "{\"event\":";
    AppendJsonString(line, name);
    line += ",\"time\":";
    AppendJsonString(line, time);
    line += ",\"parameters\":{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first)
            line += ',';
        first = false;
        AppendJsonString(line, key);
        line += ':';
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            line += std::to_string(*i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            AppendJsonFloat(line, *f);
        } else {
            line += std::get<bool>(value) ? "true" : "false";
        }
    }
    line += "}}";
    return line;
}

void HeadlessAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    if (name.empty()) {
        world_.Logger().Write("Analytics: an event without a name was not recorded");
        return;
    }
    const std::string time = world_.Service<LocalClock>().Now().ToString();
    std::string line = EventLine(name, time, parameters);
    // On the page the line waits for the host's sync, which appends it to the log as it is then.
    if (world_.Service<Storage>().DeferWrite(this, [this] { AppendDeferred(); })) {
        deferred_.push_back(std::move(line));
        if (deferred_.size() > kMaxDeferredLines)
            deferred_.erase(deferred_.begin());
        return;
    }
    if (Append(line)) {
        ++eventCount_;
    } else {
        world_.Logger().Write("Analytics: event \"" + std::string(name) + "\" was not recorded");
    }
}

HeadlessAnalytics::~HeadlessAnalytics() {
    // Lines still waiting for a host's sync go with this log: the storage must not call it back.
    if (world_.HasService<Storage>())
        world_.Service<Storage>().Forget(this);
}

void HeadlessAnalytics::AppendDeferred() {
    std::vector<std::string> due = std::move(deferred_);
    deferred_.clear();
    for (const std::string& line : due) {
        if (Append(line))
            ++eventCount_;
        else
            world_.Logger().Write("Analytics: an event was not recorded");
    }
}

bool HeadlessAnalytics::Append(const std::string& line) {
    Storage& storage = world_.Service<Storage>();
    // Without a folder the path would name the file system's root.
    if (storage.DataFolder().empty()) {
        world_.Logger().Write("Analytics: no data folder is set");
        return false;
    }
    const std::string path = storage.PathOf(kFileName);
    auto refuse = [&](const std::string& problem) {
        world_.Logger().Write("Analytics: \"" + path + "\" cannot be opened: " + problem);
        return false;
    };
    std::string problem;
    struct stat st {};
    int fd = OpenForAppend(path, st, problem);
    if (fd < 0)
        return refuse(problem);
    if (st.st_size > 0 && st.st_size + static_cast<long long>(line.size()) + 2 > kRotateBytes) {
        ::close(fd);
        const std::string old = storage.PathOf(kOldFileName);
        if (::rename(path.c_str(), old.c_str()) != 0) {
            return refuse(std::string("cannot be moved to \"") + std::string(kOldFileName) +
                          "\": " + std::strerror(errno));
        }
        fd = OpenForAppend(path, st, problem);
        if (fd < 0)
            return refuse(problem);
    }
    std::string text;
    // A line cut short by a crash or a full disk stays apart from the next one.
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        text += '\n';
    text += line;
    text += '\n';
    // One write: appends of whole lines, never interleaved with another copy's.
    const ssize_t written = ::write(fd, text.data(), text.size());
    const int err = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size())) {
        return refuse(written < 0 ? std::string("cannot be written: ") + std::strerror(err)
                                  : std::string("was written only in part (the disk may be full)"));
    }
    storage.Written(path);
    return true;
}

}  // namespace tumbler
