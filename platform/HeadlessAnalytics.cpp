#include "platform/HeadlessAnalytics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/LocalClock.h"
#include "platform/Storage.h"
#include "platform/World.h"

namespace tumbler {

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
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
        if (std::strtof(buf, nullptr) == value)
            break;
    }
    out += buf;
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
    if (Append(EventLine(name, time, parameters))) {
        ++eventCount_;
    } else {
        world_.Logger().Write("Analytics: event \"" + std::string(name) + "\" was not recorded");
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
    std::string text;
    // A file that is there but cannot be read must not be replaced by one holding only this event.
    if (storage.Exists(path) && !storage.ReadFile(path, text)) {
        world_.Logger().Write("Analytics: cannot read \"" + path + "\"");
        return false;
    }
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += line;
    text += '\n';
    // Rewriting the whole file keeps the rule that every file is replaced atomically; at one event
    // per finished game the file stays small.
    return storage.WriteFileAtomic(path, text);
}

}  // namespace tumbler
