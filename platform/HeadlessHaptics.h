#pragma once
// Haptics without a motor: counts the feedback it would have given, by kind.

#include <array>

#include "platform/Haptics.h"

namespace tumbler {

class HeadlessHaptics : public Haptics {
public:
    explicit HeadlessHaptics(World& world) : Haptics(world) {}

    int Count(HapticKind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
    int Total() const { return total_; }

protected:
    void Perform(HapticKind kind) override {
        ++counts_[static_cast<std::size_t>(kind)];
        ++total_;
    }

private:
    std::array<int, kHapticKindCount> counts_{};
    int total_ = 0;
};

}  // namespace tumbler
