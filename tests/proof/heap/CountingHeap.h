#pragma once
// This binary's operator new keeps count of the bytes it has handed out and not yet taken back, and
// of the most at any one time since the last Restart.

#include <cstddef>

namespace tumbler::test {

struct CountingHeap {
    // Forgets the peak: from now on it is measured from what is live at this moment.
    static void Restart();
    static std::size_t Live();
    // The most that was live at once since Restart, above what was live then.
    static std::size_t PeakAboveStart();
};

}  // namespace tumbler::test
