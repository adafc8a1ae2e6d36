# The counting operator new of tests/support, for the test binaries and the benchmarks that count
# allocations or heap bytes. An object library, so its replacement of operator new is always
# linked in rather than left out of an archive.
include_guard(GLOBAL)
add_library(allocation_counter OBJECT "${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp")
target_include_directories(allocation_counter PUBLIC "${PROJECT_SOURCE_DIR}/tests/support")
