#pragma once
// Runs the routines of one world: started at once, resumed once per frame, never twice in a frame.

#include <cstddef>
#include <vector>

#include "platform/Routine.h"

namespace tumbler {

class Component;

class RoutineScheduler {
public:
    // Room for every routine a game runs at once (a whole pool of slices flying apart and the game's
    // own sequences), so that starting one during play allocates nothing.
    static constexpr std::size_t kReserved = 256;

    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) { entries_.reserve(kReserved); }
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    // The per-frame pass.
    void ResumeAll();
    std::size_t RunningCount() const;

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner;
        std::uint32_t id;
        std::int64_t lastFrame;
        bool dead;
        bool executing;
    };
    void Resume(std::size_t index);
    void Compact();

    const FrameClock& clock_;
    std::vector<Entry> entries_;
    std::uint32_t nextId_ = 1;
    bool needsCompaction_ = false;
};

}  // namespace tumbler
