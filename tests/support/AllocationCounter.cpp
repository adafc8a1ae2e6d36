// Every form of the global operator new and delete, so that each allocation and its release meet in
// the same pair; the unaligned ones are enough for this code, which allocates no over-aligned type.
// Every block carries its size in a header in front of it, so that delete knows what it gives back
// without asking the allocator underneath (ASan's, in the dev build).

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Keeps the block behind it aligned as operator new promises.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<long> g_allocations{0};
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_start{0};

void* Take(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr)
        return nullptr;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t live = g_live.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return block + kHeader;
}

void Give(void* p) {
    if (p == nullptr)
        return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    g_live.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void* TakeOrThrow(std::size_t size) {
    void* p = Take(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    return TakeOrThrow(size);
}
void* operator new[](std::size_t size) {
    return TakeOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Give(p);
}

namespace tumbler::test {

long AllocationsSoFar() noexcept {
    return g_allocations.load(std::memory_order_relaxed);
}

void CountingHeap::Restart() {
    g_start = g_live.load();
    g_peak = g_start.load();
}

std::size_t CountingHeap::Live() {
    return g_live.load();
}

std::size_t CountingHeap::PeakAboveStart() {
    return g_peak.load() - g_start.load();
}

}  // namespace tumbler::test
