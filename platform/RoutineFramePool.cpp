#include "platform/RoutineFramePool.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace tumbler {

namespace {
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32;  // blocks up to 2 KiB are pooled
constexpr std::size_t kShares = 64;

struct FreeBlock {
    FreeBlock* next;
};
}  // namespace

// On the heap, apart from the pool, so that a frame outliving its world still finds where to go.
struct RoutineFramePool::Core {
    std::array<FreeBlock*, kClasses> freeLists{};
    std::array<std::size_t, kClasses> blocksMade{};  // free or in use: what a reservation tops up to
    struct Share {
        const void* site;
        std::size_t sizeClass;
        std::size_t count;
    };
    std::array<Share, kShares> shares{};
    std::size_t sharesUsed = 0;
    std::size_t inUse = 0;
    std::size_t lastFrameBytes = 0;
    bool orphaned = false;  // the world is gone: blocks go back to the heap, the last one frees this
};

namespace {
// In front of every frame: where its block came from. Sized to keep the frame as aligned as operator
// new's own blocks.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) Header {
    RoutineFramePool::Core* core;
    std::size_t sizeClass;  // kClasses for a block of the heap's own size
};
constexpr std::size_t kHeader = sizeof(Header);

std::size_t ClassOf(std::size_t frameBytes) {
    return (frameBytes + kHeader + kClassBytes - 1) / kClassBytes;
}

void* FrameOf(Header* h) {
    return reinterpret_cast<char*>(h) + kHeader;
}
}  // namespace

RoutineFramePool::RoutineFramePool() : core_(new Core) {}

RoutineFramePool::~RoutineFramePool() {
    for (FreeBlock*& head : core_->freeLists) {
        while (head != nullptr)
            ::operator delete(std::exchange(head, head->next));
    }
    if (core_->inUse == 0)
        delete core_;
    else
        core_->orphaned = true;
}

void* RoutineFramePool::Allocate(RoutineFramePool* pool, std::size_t size) {
    const std::size_t c = ClassOf(size);
    Core* core = pool != nullptr && c < kClasses ? pool->core_ : nullptr;
    if (pool != nullptr)
        pool->core_->lastFrameBytes = size;
    void* block = nullptr;
    if (core == nullptr) {
        block = ::operator new(kHeader + size);
    } else if (FreeBlock*& head = core->freeLists[c]; head != nullptr) {
        block = std::exchange(head, head->next);
    } else {
        block = ::operator new(c* kClassBytes);
        ++core->blocksMade[c];
    }
    if (core != nullptr)
        ++core->inUse;
    auto* h = new (block) Header{core, core != nullptr ? c : kClasses};
    return FrameOf(h);
}

void RoutineFramePool::Free(void* frame) noexcept {
    auto* h = reinterpret_cast<Header*>(static_cast<char*>(frame) - kHeader);
    Core* core = h->core;
    const std::size_t c = h->sizeClass;
    if (core == nullptr) {
        ::operator delete(h);
        return;
    }
    --core->inUse;
    if (core->orphaned) {
        ::operator delete(h);
        if (core->inUse == 0)
            delete core;
        return;
    }
    auto* b = reinterpret_cast<FreeBlock*>(h);
    b->next = core->freeLists[c];
    core->freeLists[c] = b;
}

void RoutineFramePool::Reserve(const void* site, std::size_t frameBytes, std::size_t count) {
    const std::size_t c = ClassOf(frameBytes);
    if (frameBytes == 0 || c >= kClasses)
        return;
    Core& core = *core_;
    Core::Share* share = nullptr;
    for (std::size_t i = 0; i < core.sharesUsed; ++i) {
        if (core.shares[i].site == site && core.shares[i].sizeClass == c)
            share = &core.shares[i];
    }
    if (share == nullptr && core.sharesUsed < kShares)
        share = &core.shares[core.sharesUsed++];
    if (share != nullptr)
        *share = {site, c, count};
    std::size_t wanted = 0;
    for (std::size_t i = 0; i < core.sharesUsed; ++i) {
        if (core.shares[i].sizeClass == c)
            wanted += core.shares[i].count;
    }
    wanted = std::max(wanted, count);  // with every share taken, at least what this site asks
    while (core.blocksMade[c] < wanted) {
        auto* b = static_cast<FreeBlock*>(::operator new(c* kClassBytes));
        b->next = core.freeLists[c];
        core.freeLists[c] = b;
        ++core.blocksMade[c];
    }
}

std::size_t RoutineFramePool::TakeLastFrameBytes() noexcept {
    return std::exchange(core_->lastFrameBytes, 0);
}

}  // namespace tumbler
