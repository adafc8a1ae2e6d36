#include "platform/RoutineScheduler.h"

#include <algorithm>

#include "platform/FrameClock.h"

namespace tumbler {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        if (e.handle)
            e.handle.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    h.promise().clock = &clock_;
    std::uint32_t id = nextId_++;
    if (nextId_ == 0)
        nextId_ = 1;
    entries_.push_back({h, &owner, id, clock_.FrameCount(), false, false});
    Resume(entries_.size() - 1);
    return {id};
}

void RoutineScheduler::Resume(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    entries_[index].executing = true;
    h.resume();
    // The routine may have started others, so the vector may have moved: index again.
    Entry& e = entries_[index];
    e.executing = false;
    if (h.done() || e.dead) {
        h.destroy();
        e.handle = {};
        e.dead = true;
        needsCompaction_ = true;
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle)
        return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.id != handle.id || e.dead)
            continue;
        e.dead = true;
        needsCompaction_ = true;
        // A routine whose code is on the stack (it stopped itself, or a routine it started did)
        // is destroyed when it next suspends, not under its own feet.
        if (!e.executing && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
        return;
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_) {
        if (e.owner == &owner && !e.dead)
            Stop({e.id});
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle)
        return false;
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == handle.id && !e.dead; });
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void RoutineScheduler::ResumeAll() {
    const std::int64_t frame = clock_.FrameCount();
    // Routines started during this pass are appended and carry this frame's number: they wait.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.lastFrame == frame || !e.handle.promise().Ready())
            continue;
        e.lastFrame = frame;
        Resume(i);
    }
    if (needsCompaction_)
        Compact();
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.handle; });
    needsCompaction_ = false;
}

}  // namespace tumbler
