// Heap use counted through the global operator new. A binary that links the allocation_counter
// library gets AllocationCounter.cpp's replacement of operator new and delete, which counts every
// allocation of the program and the bytes live at any moment; no other file of that binary may
// replace them.
#pragma once

#include <cstddef>

namespace tumbler::test {

// Allocations made since the program started.
long AllocationsSoFar() noexcept;

// Allocations made while fn runs.
template <class Fn>
long AllocationsIn(Fn&& fn) {
    const long before = AllocationsSoFar();
    fn();
    return AllocationsSoFar() - before;
}

// The bytes handed out and not yet given back, and the most at any one time since the last Restart.
struct CountingHeap {
    // Forgets the peak: from now on it is measured from what is live at this moment.
    static void Restart();
    static std::size_t Live();
    // The most that was live at once since Restart, above what was live then.
    static std::size_t PeakAboveStart();
};

}  // namespace tumbler::test
