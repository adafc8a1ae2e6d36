/*
 * Registers a sink on a log for as long as the object lives and keeps each received line, with the
 * stderr echo off unless `quiet` is false; destruction removes the sink and restores the earlier
 * echo setting.
 */
#pragma once
// Collects what a world logs, for assertions on exact log lines.

#include <string>
#include <vector>

#include "platform/Log.h"

namespace tumbler::test {

class LogCapture {
public:
    explicit LogCapture(Log& log, bool quiet = true) : log_(log), wasEcho_(log.EchoesToStderr()) {
        if (quiet)
            log.SetEchoToStderr(false);
        id_ = log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() {
        log_.RemoveSink(id_);
        log_.SetEchoToStderr(wasEcho_);
    }
    // The sink holds this object's address, so a copy would not receive lines of its own.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& line) const {
        for (auto& l : lines) {
            if (l == line)
                return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    Log& log_;
    bool wasEcho_;
    int id_ = 0;
};

}  // namespace tumbler::test
