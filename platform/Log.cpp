#include "platform/Log.h"

#include <cstdio>

namespace tumbler {

void Log::Write(std::string_view message) {
    // A message with line breaks still makes one line each, so every line stays attributable.
    size_t start = 0;
    while (true) {
        size_t end = message.find('\n', start);
        std::string_view line = message.substr(start, end == std::string_view::npos ? end : end - start);
        if (echo_)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        for (auto& e : sinks_)
            e.sink(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

int Log::AddSink(Sink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace tumbler
