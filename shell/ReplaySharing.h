#pragma once
// "Share replay", asked for by the game's interface and answered by the host after the frame: only
// the host that records the run holds its replay, and only it knows how this device shares a link
// (the Web Share API or the clipboard on a page, the clipboard and the terminal in a window).

#include "platform/WorldService.h"

namespace tumbler {

class ReplaySharing : public WorldService {
public:
    explicit ReplaySharing(World&) {}

    void Request() { requested_ = true; }
    // True once for each frame in which a request came.
    bool TakeRequest() {
        const bool requested = requested_;
        requested_ = false;
        return requested;
    }

private:
    bool requested_ = false;
};

}  // namespace tumbler
