#pragma once
// Timed sequences as C++20 coroutines. A routine belongs to a component, runs at once up to its first
// wait, is resumed once per frame after the per-frame updates, and dies with its component.
//
//   Routine Blink(float delay) { co_await WaitSeconds{delay}; Hide(); co_await WaitFrame{}; Show(); }
//   StartRoutine(Blink(0.5f));

#include <cstddef>
#include <cstdint>
#include <exception>

#include "platform/CoroutineCompat.h"

namespace tumbler {

class FrameClock;

struct WaitFrame {};
// Scaled seconds: never ends while the time scale is 0.
struct WaitSeconds {
    float seconds = 0.0f;
};
// Real seconds: runs on while the game is paused.
struct WaitRealSeconds {
    float seconds = 0.0f;
};

enum class WaitKind : std::uint8_t { Frame, ScaledSeconds, RealSeconds };

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        promise_type();

        const FrameClock* clock = nullptr;  // set by the scheduler before the first resume
        WaitKind wait = WaitKind::Frame;
        double until = 0.0;
        std::size_t frameBytes = 0;  // as the compiler sized the frame

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(WaitFrame);
        coro::suspend_always await_transform(WaitSeconds w);
        coro::suspend_always await_transform(WaitRealSeconds w);
        bool Ready() const;

        // Routine frames come from the current world's recycling pool: starting one during play
        // allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // The size of this routine's frame; 0 for a moved-from routine and one made outside every world.
    std::size_t FrameBytes() const { return h_ ? h_.promise().frameBytes : 0; }
    // Keeps frames for count routines of this frame size in the current world's recycling pool (in
    // use or free), so that up to count of them can run at once in that world without allocating.
    // For start-up, in the world's hooks or a World::Scope. Each site (any address that stands for the
    // caller, such as one of its functions) holds its own share: routines of other sites in the same
    // size class add to it, and a site asking again replaces its share.
    static void ReserveFrames(const void* site, std::size_t frameBytes, std::size_t count);
    // The same for the routine given, made only to be measured (not started).
    static void ReserveFrames(const void* site, const Routine& probe, std::size_t count) {
        ReserveFrames(site, probe.FrameBytes(), count);
    }

    // Hands the coroutine to its new owner (the scheduler).
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies a started routine; stays valid (and reports not running) after the routine ends.
struct RoutineHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace tumbler
