#include "hosts/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>

#include "platform/InputState.h"

namespace tumbler {

namespace {

constexpr std::size_t kQueueCapacity = 256;

WebInput& Self(void* user) {
    return *static_cast<WebInput*>(user);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebInput::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebInput::Kind::FingerDown
                          : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebInput::Kind::FingerMove
                                                               : WebInput::Kind::FingerUp;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged)
            continue;
        Self(user).Push(kind, static_cast<std::int64_t>(t.identifier), static_cast<float>(t.clientX),
                        static_cast<float>(t.clientY));
    }
    // Handled here: no scrolling, no zoom, and no mouse events made up from the touch afterwards.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto x = static_cast<float>(e->clientX), y = static_cast<float>(e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        Self(user).Push(WebInput::Kind::MouseMove, 0, x, y);
        return EM_FALSE;
    }
    if (e->button != 0)
        return EM_FALSE;
    Self(user).Push(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebInput::Kind::MouseDown : WebInput::Kind::MouseUp,
                    0, x, y);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;  // no text selection on a long press
}

// The engine's key names: letters in capitals, "Space", and the browser's names for the rest.
void KeyName(const EmscriptenKeyboardEvent& e, char (&out)[24]) {
    const char* key = e.key;
    if (std::strcmp(key, " ") == 0) {
        std::strcpy(out, "Space");
    } else if (std::strcmp(key, "Esc") == 0) {
        std::strcpy(out, "Escape");
    } else if (key[0] != '\0' && key[1] == '\0' && key[0] >= 'a' && key[0] <= 'z') {
        out[0] = static_cast<char>(key[0] - 'a' + 'A');
        out[1] = '\0';
    } else {
        std::strncpy(out, key, sizeof out - 1);
        out[sizeof out - 1] = '\0';
    }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    char name[24];
    KeyName(*e, name);
    bool space = std::strcmp(name, "Space") == 0;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (e->repeat)
            return space ? EM_TRUE : EM_FALSE;
        if (space)
            Self(user).Push(WebInput::Kind::SpaceDown, 0, 0, 0);
        Self(user).Push(WebInput::Kind::Key, 0, 0, 0, name);
    } else if (space) {
        Self(user).Push(WebInput::Kind::SpaceUp, 0, 0, 0);
    }
    // Only the space bar is kept from the page (it would scroll); the browser's own keys still work.
    return space ? EM_TRUE : EM_FALSE;
}

}  // namespace

WebInput::WebInput(InputState& input, const char* surfaceSelector)
    : input_(input), tracker_(input), canvas_(surfaceSelector) {
    queue_.reserve(kQueueCapacity);
    emscripten_set_touchstart_callback(canvas_, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(canvas_, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(canvas_, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(canvas_, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(canvas_, this, EM_FALSE, OnMouse);
    // A release outside the canvas (or the window) still ends the press.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
}

WebInput::~WebInput() {
    emscripten_set_touchstart_callback(canvas_, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(canvas_, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(canvas_, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(canvas_, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(canvas_, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

void WebInput::Push(Kind kind, std::int64_t id, float clientX, float clientY, const char* key) {
    bool move = kind == Kind::MouseMove || kind == Kind::FingerMove;
    // The end of a press (or a key) is the user's say-so in every browser; a press's start is not in
    // all, and whatever the gesture sets off would hold up the frame that answers the press.
    if (gesture_ && (IsRelease(kind) || kind == Kind::Key))
        gesture_();
    Event e{kind, id, {(clientX - left_) * scale_, (clientY - top_) * scale_}, {}};
    if (key != nullptr) {
        std::strncpy(e.key, key, sizeof e.key - 1);
        e.key[sizeof e.key - 1] = '\0';
    }
    // Moves that pile up between two frames only matter by their last position.
    if (move && !queue_.empty() && queue_.back().kind == kind && queue_.back().id == id) {
        queue_.back().position = e.position;
        return;
    }
    if (move && queue_.size() >= kQueueCapacity)
        return;
    queue_.push_back(e);
}

void WebInput::Apply() {
    std::size_t done = 0;
    for (; done < queue_.size(); ++done) {
        const Event& e = queue_[done];
        if (IsRelease(e.kind) && input_.PointerWentDown())
            break;  // the release waits for the next frame
        Dispatch(e);
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(done));
}

void WebInput::ReleaseAll() {
    queue_.clear();
    tracker_.ReleaseAll();
}

void WebInput::Dispatch(const Event& e) {
    switch (e.kind) {
        case Kind::MouseDown:
            tracker_.MouseDown(e.position);
            break;
        case Kind::MouseUp:
            tracker_.MouseUp(e.position);
            break;
        case Kind::MouseMove:
            tracker_.MouseMove(e.position);
            break;
        case Kind::FingerDown:
            tracker_.FingerDown(e.id, e.position);
            break;
        case Kind::FingerUp:
            tracker_.FingerUp(e.id, e.position);
            break;
        case Kind::FingerMove:
            tracker_.FingerMove(e.id, e.position);
            break;
        case Kind::SpaceDown:
            tracker_.SpaceDown();
            break;
        case Kind::SpaceUp:
            tracker_.SpaceUp();
            break;
        case Kind::Key:
            input_.OnKeyDown(e.key);
            break;
    }
}

}  // namespace tumbler
