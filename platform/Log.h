#pragma once
// The developer log: one line per message, to stderr (when echoing) and to every attached sink.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tumbler {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    void Write(std::string_view message);
    // Returns an id for RemoveSink; tests attach a sink to read what was logged.
    int AddSink(Sink sink);
    void RemoveSink(int id);
    void SetEchoToStderr(bool echo) { echo_ = echo; }
    bool EchoesToStderr() const { return echo_; }

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
    bool echo_ = true;
};

}  // namespace tumbler
