#include "platform/Routine.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "platform/FrameClock.h"

namespace tumbler {

coro::suspend_always Routine::promise_type::await_transform(WaitFrame) {
    wait = WaitKind::Frame;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::ScaledSeconds;
    until = clock->Time() + static_cast<double>(w.seconds);
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = WaitKind::RealSeconds;
    until = clock->RealtimeSinceStartup() + static_cast<double>(w.seconds);
    return {};
}

bool Routine::promise_type::Ready() const {
    switch (wait) {
        case WaitKind::Frame:
            return true;
        case WaitKind::ScaledSeconds:
            return clock->Time() >= until;
        case WaitKind::RealSeconds:
            return clock->RealtimeSinceStartup() >= until;
    }
    return true;
}

namespace {
// Free lists per 64-byte size class. The game runs on one thread, so no locking; blocks are kept
// for reuse and returned to the system at exit.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClasses>& FreeLists() {
    static std::array<FreeBlock*, kClasses> lists{};
    return lists;
}

// Blocks made per class, free or in use: what a reservation tops up to.
std::array<std::size_t, kClasses>& BlocksMade() {
    static std::array<std::size_t, kClasses> made{};
    return made;
}

// The size the latest frame was allocated with, for the promise constructed in it right after.
std::size_t& LastFrameBytes() {
    static std::size_t bytes = 0;
    return bytes;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}

// The shares of the pool that sites asked for; a class keeps the sum of its shares.
struct Share {
    const void* site;
    std::size_t sizeClass;
    std::size_t count;
};
constexpr std::size_t kShares = 64;
struct Shares {
    std::array<Share, kShares> list{};
    std::size_t used = 0;
};
Shares& ReservedShares() {
    static Shares shares;
    return shares;
}
}  // namespace

// Taken, not read: a frame the compiler placed without operator new reports 0, not another's size.
Routine::promise_type::promise_type() : frameBytes(std::exchange(LastFrameBytes(), 0)) {}

void* Routine::promise_type::operator new(std::size_t size) {
    LastFrameBytes() = size;
    std::size_t c = ClassOf(size);
    if (c >= kClasses)
        return ::operator new(size);
    FreeBlock*& head = FreeLists()[c];
    if (head != nullptr) {
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    ++BlocksMade()[c];
    return ::operator new(c* kClassBytes);
}

void Routine::ReserveFrames(const void* site, std::size_t frameBytes, std::size_t count) {
    std::size_t c = ClassOf(frameBytes);
    if (frameBytes == 0 || c >= kClasses)
        return;
    Shares& shares = ReservedShares();
    Share* share = nullptr;
    for (std::size_t i = 0; i < shares.used; ++i) {
        if (shares.list[i].site == site && shares.list[i].sizeClass == c)
            share = &shares.list[i];
    }
    if (share == nullptr && shares.used < kShares)
        share = &shares.list[shares.used++];
    if (share != nullptr)
        *share = {site, c, count};
    std::size_t wanted = 0;
    for (std::size_t i = 0; i < shares.used; ++i) {
        if (shares.list[i].sizeClass == c)
            wanted += shares.list[i].count;
    }
    wanted = std::max(wanted, count);  // with every share taken, at least what this site asks
    while (BlocksMade()[c] < wanted) {
        auto* b = static_cast<FreeBlock*>(::operator new(c* kClassBytes));
        b->next = FreeLists()[c];
        FreeLists()[c] = b;
        ++BlocksMade()[c];
    }
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = FreeLists()[c];
    FreeLists()[c] = b;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_)
            h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_)
        h_.destroy();
}

}  // namespace tumbler
