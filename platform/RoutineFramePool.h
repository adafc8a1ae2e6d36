#pragma once
// The memory of one world's routine frames: free lists per 64-byte size class, topped up by the
// reservations its components make at start-up, so that starting a routine during play allocates
// nothing. A frame made while a world is current comes from that world's pool and goes back to it
// whichever world is current when it ends; one made outside every world comes from the heap. Each
// world has its own, so one world's reservations and free blocks never reach another's.

#include <cstddef>

namespace tumbler {

class RoutineFramePool {
public:
    RoutineFramePool();
    // Frees the blocks; a frame still alive (a routine kept past its world) takes its block back to
    // the heap when it ends.
    ~RoutineFramePool();
    RoutineFramePool(const RoutineFramePool&) = delete;
    RoutineFramePool& operator=(const RoutineFramePool&) = delete;

    // A frame of size bytes, from pool (nullptr: the heap).
    static void* Allocate(RoutineFramePool* pool, std::size_t size);
    // Gives a frame back to where it came from.
    static void Free(void* frame) noexcept;

    // Keeps blocks for count frames of frameBytes in this pool (in use or free). Each site holds its
    // own share: frames of other sites in the same size class add to it, and a site asking again
    // replaces its share.
    void Reserve(const void* site, std::size_t frameBytes, std::size_t count);

    // The size the latest frame of this pool was allocated with, for the promise constructed in it
    // right after; 0 once taken, so a frame placed without the pool reports 0, not another's size.
    std::size_t TakeLastFrameBytes() noexcept;

    struct Core;  // the lists and counts, kept apart from the pool (RoutineFramePool.cpp)

private:
    Core* core_;
};

}  // namespace tumbler
