/*
 * Each co_await leaves a note in the promise: what to wait for and, for timed waits, a deadline.
 * RoutineScheduler::ResumeAll then polls Ready on its per-frame pass and resumes the routines
 * whose wait is over. Frame memory is drawn from the current world's pool.
 */
#include "platform/Routine.h"

#include "platform/FrameClock.h"
#include "platform/RoutineFramePool.h"
#include "platform/World.h"

namespace tumbler {

coro::suspend_always Routine::promise_type::await_transform(WaitFrame) {
    wait = WaitKind::Frame;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::ScaledSeconds;
    // The deadline is fixed when the wait begins: at Time() 10.0, WaitSeconds{0.5f} sets until to
    // 10.5, and the first pass that finds the clock there or beyond goes on.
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

// Every frame comes from the pool of the world current when it is made (World::RoutineFrames), so
// two worlds in one process share no block, share and count of it.
Routine::promise_type::promise_type() {
    // operator new has already run for this frame, so the size it noted is collected here; without
    // a world frameBytes stays 0.
    if (World* world = World::CurrentOrNull())
        frameBytes = world->RoutineFrames().TakeLastFrameBytes();
}

void* Routine::promise_type::operator new(std::size_t size) {
    World* world = World::CurrentOrNull();
    return RoutineFramePool::Allocate(world != nullptr ? &world->RoutineFrames() : nullptr, size);
}

void Routine::promise_type::operator delete(void* p, std::size_t /*size*/) noexcept {
    RoutineFramePool::Free(p);
}

void Routine::ReserveFrames(const void* site, std::size_t frameBytes, std::size_t count) {
    World::Current().RoutineFrames().Reserve(site, frameBytes, count);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The routine held so far ends here, and o is emptied below so that a single owner
        // destroys the frame.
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
