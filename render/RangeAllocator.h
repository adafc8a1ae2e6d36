#pragma once
// Hands out ranges of a linear store (vertices or indices of the geometry arena): first fit from a
// free list, otherwise from the end. Freed neighbours merge, so a pool of meshes that are released
// and made again in other sizes does not fragment the store for good. Pure bookkeeping: no GL.

#include <cstdint>
#include <vector>

namespace tumbler {

class RangeAllocator {
public:
    struct Range {
        std::uint32_t start = 0;
        std::uint32_t count = 0;
    };

    // Returns the start of a free range of count elements; the store grows past Capacity() when
    // nothing fits, and the caller grows its buffers to End() before writing.
    std::uint32_t Allocate(std::uint32_t count);
    void Free(Range range);
    std::uint32_t End() const { return end_; }
    const std::vector<Range>& FreeRanges() const { return free_; }

private:
    std::vector<Range> free_;  // sorted by start, never adjacent
    std::uint32_t end_ = 0;
};

}  // namespace tumbler
