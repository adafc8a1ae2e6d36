// Heap allocations counted through the global operator new. A binary that links the
// allocation_counter library gets AllocationCounter.cpp's replacement of operator new and delete,
// which counts every allocation of the program; no other file of that binary may replace them.
#pragma once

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

}  // namespace tumbler::test
