#pragma once
// Turns the desktop's three ways of pressing (left mouse button, a finger on a touch screen, the
// space bar) into the world's one primary pointer: it goes down when the first of them presses and up
// when the last lets go, so holding space while clicking is still one press. The first finger down
// is the primary one; other fingers are ignored until it lifts. Positions are in drawable pixels.

#include <cstdint>
#include <optional>

#include "platform/Vector.h"

namespace tumbler {

class InputState;

class PointerTracker {
public:
    explicit PointerTracker(InputState& input) : input_(input) {}

    void MouseDown(Vec2 p);
    void MouseUp(Vec2 p);
    void MouseMove(Vec2 p);
    void FingerDown(std::int64_t finger, Vec2 p);
    void FingerUp(std::int64_t finger, Vec2 p);
    void FingerMove(std::int64_t finger, Vec2 p);
    void SpaceDown();
    void SpaceUp();
    // The window lost focus: whatever was held is let go, so no press outlives the window's focus.
    void ReleaseAll();

    bool Held() const { return mouse_ || space_ || finger_.has_value(); }
    Vec2 Position() const { return position_; }

private:
    void Press(Vec2 p);
    void Release(Vec2 p);

    InputState& input_;
    Vec2 position_{};
    bool mouse_ = false;
    bool space_ = false;
    std::optional<std::int64_t> finger_;
};

}  // namespace tumbler
