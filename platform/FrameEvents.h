#pragma once
// What happened in the current frame, as short fixed names ("Bounce", "ClearTopSlice"), for traces,
// tests and bug reports. Recording stores the pointer to a string literal: nothing is allocated once
// the buffer has grown to a frame's worth.

#include <string_view>
#include <vector>

#include "platform/WorldService.h"

namespace tumbler {

class FrameEvents : public WorldService {
public:
    explicit FrameEvents(World&) { events_.reserve(64); }

    // name must outlive the frame: pass a string literal.
    void Record(const char* name) { events_.push_back(name); }
    const std::vector<const char*>& Events() const { return events_; }
    bool Contains(std::string_view name) const {
        for (const char* e : events_) {
            if (name == e) return true;
        }
        return false;
    }
    // The host clears the list before each frame.
    void Clear() { events_.clear(); }

private:
    std::vector<const char*> events_;
};

}  // namespace tumbler
