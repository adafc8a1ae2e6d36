#include "render/RangeAllocator.h"

#include <algorithm>

namespace tumbler {

std::uint32_t RangeAllocator::Allocate(std::uint32_t count) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->count < count)
            continue;
        std::uint32_t start = it->start;
        it->start += count;
        it->count -= count;
        if (it->count == 0)
            free_.erase(it);
        return start;
    }
    std::uint32_t start = end_;
    end_ += count;
    return start;
}

void RangeAllocator::Free(Range range) {
    if (range.count == 0)
        return;
    auto it = std::lower_bound(free_.begin(), free_.end(), range.start,
                               [](const Range& r, std::uint32_t s) { return r.start < s; });
    it = free_.insert(it, range);
    // Merge with the next range, then with the previous one.
    auto next = it + 1;
    if (next != free_.end() && it->start + it->count == next->start) {
        it->count += next->count;
        free_.erase(next);
    }
    if (it != free_.begin()) {
        auto prev = it - 1;
        if (prev->start + prev->count == it->start) {
            prev->count += it->count;
            it = free_.erase(it) - 1;
        }
    }
    // A free range that reaches the end gives the space back to the bump pointer.
    if (!free_.empty() && free_.back().start + free_.back().count == end_) {
        end_ = free_.back().start;
        free_.pop_back();
    }
}

}  // namespace tumbler
