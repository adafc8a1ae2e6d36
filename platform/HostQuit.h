#pragma once
// Quitting from inside the game, where the host can end its run: a window can close, a page cannot
// (the browser owns its tab) and a headless run ends at its own limits. The host offers it before the
// scene is built, so the pause menu has a QUIT control only where it works; the game asks, and the
// host ends the run after the frame the way closing its window does, keeping what the stores saved.

#include "platform/WorldService.h"

namespace tumbler {

class HostQuit : public WorldService {
public:
    explicit HostQuit(World&) {}

    // Host side.
    void Offer() { offered_ = true; }
    bool Requested() const { return requested_; }

    // Game side.
    bool Offered() const { return offered_; }
    // Nothing where the host offers no quitting.
    void Request() { requested_ = offered_; }

private:
    bool offered_ = false;
    bool requested_ = false;
};

}  // namespace tumbler
