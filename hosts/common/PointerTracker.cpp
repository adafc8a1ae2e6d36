/*
 * Folds presses from several sources into single down, move and up calls on the input state. Press
 * reads the held flags before its caller sets one, and Release reads them after its caller clears
 * one, so the order inside the public methods decides which call is sent.
 */
#include "hosts/common/PointerTracker.h"

#include "platform/InputState.h"

namespace tumbler {

void PointerTracker::Press(Vec2 p) {
    bool wasHeld = Held();
    position_ = p;
    if (!wasHeld) {
        input_.OnPointerDown(p);
    } else {
        input_.OnPointerMove(p);
    }
}

// With space still held, letting go of the mouse sends only a move; SpaceUp later sends the up at
// the last position.
void PointerTracker::Release(Vec2 p) {
    position_ = p;
    if (!Held()) {
        input_.OnPointerUp(p);
    } else {
        input_.OnPointerMove(p);
    }
}

void PointerTracker::MouseDown(Vec2 p) {
    if (mouse_)
        return;
    Press(p);
    mouse_ = true;
}

void PointerTracker::MouseUp(Vec2 p) {
    if (!mouse_)
        return;
    mouse_ = false;
    Release(p);
}

void PointerTracker::MouseMove(Vec2 p) {
    // A finger owns the pointer while it is down; the mouse only moves it otherwise.
    if (finger_)
        return;
    position_ = p;
    input_.OnPointerMove(p);
}

void PointerTracker::FingerDown(std::int64_t finger, Vec2 p) {
    if (finger_)
        return;
    Press(p);
    finger_ = finger;
}

void PointerTracker::FingerUp(std::int64_t finger, Vec2 p) {
    if (finger_ != finger)
        return;
    finger_.reset();
    Release(p);
}

void PointerTracker::FingerMove(std::int64_t finger, Vec2 p) {
    if (finger_ != finger)
        return;
    position_ = p;
    input_.OnPointerMove(p);
}

void PointerTracker::SpaceDown() {
    if (space_)
        return;
    Press(position_);
    space_ = true;
}

void PointerTracker::SpaceUp() {
    if (!space_)
        return;
    space_ = false;
    Release(position_);
}

// One up covers however many sources were held; their own releases, arriving later, return early.
void PointerTracker::ReleaseAll() {
    if (!Held())
        return;
    mouse_ = space_ = false;
    finger_.reset();
    input_.OnPointerUp(position_);
}

}  // namespace tumbler
