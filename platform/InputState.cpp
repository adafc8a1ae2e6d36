/*
 * Turns host reports into per-frame press, release and key facts. BeginFrame wipes those facts
 * first, then the pointer and key calls fill them in, while the held state carries over between
 * frames.
 */
#include "platform/InputState.h"

namespace tumbler {

namespace {

char LowerAscii(char c) {
    // Bytes outside A to Z pass unchanged, so other letters must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameKeyName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

}  // namespace

// A frame rarely brings more than a few keys; the room keeps their bookkeeping off the heap.
InputState::InputState(World&) {
    keysDown_.reserve(16);
}

void InputState::BeginFrame() {
    wentDown_ = false;
    wentUp_ = false;
    keysDown_.clear();
}

void InputState::OnPointerDown(Vec2 position) {
    position_ = position;
    if (isDown_)
        return;
    isDown_ = true;
    wentDown_ = true;
}

void InputState::OnPointerUp(Vec2 position) {
    position_ = position;
    if (!isDown_)
        return;
    // The press flag stays set, so a tap within one frame reads as both down and up.
    isDown_ = false;
    wentUp_ = true;
}

void InputState::OnKeyDown(std::string_view name) {
    if (name.empty() || KeyWentDown(name))
        return;
    // The first spelling is kept: "p" then "P" leaves just "p".
    keysDown_.emplace_back(name);
}

bool InputState::KeyWentDown(std::string_view name) const {
    for (const std::string& key : keysDown_) {
        if (SameKeyName(key, name))
            return true;
    }
    return false;
}

}  // namespace tumbler
