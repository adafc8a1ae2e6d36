#pragma once
// The pointer and keyboard as the host saw them since the previous frame. The host calls BeginFrame,
// then writes what happened (touch or left mouse button as the primary pointer), then steps the world;
// components read it during the frame. Positions are pixels from the top-left corner, y down.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Vector.h"
#include "platform/WorldService.h"

namespace tumbler {

class InputState : public WorldService {
public:
    explicit InputState(World&);

    // Host side.
    // Clears what happened in the previous frame; the pointer's position and whether it is held stay.
    void BeginFrame();
    // A press while the pointer is already held only moves it, and a release while it is not held only
    // moves it: a press starts exactly once, however the host reports it.
    void OnPointerDown(Vec2 position);
    void OnPointerMove(Vec2 position) { position_ = position; }
    void OnPointerUp(Vec2 position);
    // Key names as the host's keyboard names them ("P", "Space", "Escape"); a key reported twice in one
    // frame counts once.
    void OnKeyDown(std::string_view name);

    // Reader side: the same values for the whole frame.
    bool PointerWentDown() const { return wentDown_; }
    bool PointerIsDown() const { return isDown_; }
    bool PointerWentUp() const { return wentUp_; }
    Vec2 PointerPosition() const { return position_; }
    // Letters compare without regard to case, so "p" finds the P key.
    bool KeyWentDown(std::string_view name) const;
    const std::vector<std::string>& KeysWentDown() const { return keysDown_; }

private:
    bool wentDown_ = false;
    bool isDown_ = false;
    bool wentUp_ = false;
    Vec2 position_{};
    std::vector<std::string> keysDown_;  // cleared each frame; the capacity is kept
};

}  // namespace tumbler
