#pragma once
// What happened since the host last looked, as short fixed names ("Bounce", "ClearTopSlice"), for
// traces, tests and bug reports. The host reads the list after each frame and clears it; what a control
// does between frames is then counted with the frame that follows. Recording stores the pointer to a
// string literal in storage sized once: when no host ever clears the list, it stops at its capacity
// instead of growing.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/WorldService.h"

namespace tumbler {

class FrameEvents : public WorldService {
public:
    static constexpr std::size_t kCapacity = 256;

    explicit FrameEvents(World&) { events_.reserve(kCapacity); }

    // name must outlive the list: pass a string literal.
    void Record(const char* name) {
        if (events_.size() < kCapacity)
            events_.push_back(name);
    }
    const std::vector<const char*>& Events() const { return events_; }
    bool Contains(std::string_view name) const {
        for (const char* e : events_) {
            if (name == e)
                return true;
        }
        return false;
    }
    void Clear() { events_.clear(); }

private:
    std::vector<const char*> events_;
};

}  // namespace tumbler
