#pragma once
// The page's touch, mouse and keys. Events arrive between frames; they wait in a queue and are
// applied after the input state's BeginFrame, so nothing is cleared before the game saw it. A press
// and its release that fall between the same two frames are applied in two frames: the game sees
// every press held for at least one. The first finger or the left mouse button is the primary
// pointer (the space bar too, as on the desktop). The whole page takes presses, the bars beside a
// portrait canvas too (a press there lands outside the screen's controls); touches are kept from
// scrolling or zooming the page.

#include <cstdint>
#include <functional>
#include <vector>

#include "hosts/common/PointerTracker.h"
#include "platform/Vector.h"

namespace tumbler {

class InputState;

class WebInput {
public:
    // Listens on the page element of that CSS selector (presses) and the window (moves, releases,
    // keys).
    WebInput(InputState& input, const char* surfaceSelector);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Drawable pixels per CSS pixel, and the canvas's top-left corner in the page, as they are now.
    void SetScale(float pixelsPerCssPixel) { scale_ = pixelsPerCssPixel; }
    void SetOrigin(float cssLeft, float cssTop) {
        left_ = cssLeft;
        top_ = cssTop;
    }
    // Called from inside each release or key event, while the browser counts it as the user's gesture
    // (what a page needs to start its sound).
    void SetGestureHandler(std::function<void()> handler) { gesture_ = std::move(handler); }
    // Once per frame, after InputState::BeginFrame.
    void Apply();
    // The page went out of sight: whatever is held is let go, now and for the queue.
    void ReleaseAll();
    // While a replay plays the page's touches go nowhere: dropped, so that the queue does not grow.
    void DropQueued() { queue_.clear(); }

    enum class Kind : std::uint8_t {
        MouseDown,
        MouseUp,
        MouseMove,
        FingerDown,
        FingerUp,
        FingerMove,
        SpaceDown,
        SpaceUp,
        Key
    };
    struct Event {
        Kind kind;
        std::int64_t id;  // finger identifier
        Vec2 position;    // drawable pixels
        char key[24];     // for Key: the engine's key name
    };
    // What the page's listeners call, with the event's client coordinates; public for them only.
    void Push(Kind kind, std::int64_t id, float clientX, float clientY, const char* key = nullptr);

private:
    bool IsRelease(Kind kind) const {
        return kind == Kind::MouseUp || kind == Kind::FingerUp || kind == Kind::SpaceUp;
    }
    void Dispatch(const Event& e);

    InputState& input_;
    PointerTracker tracker_;
    const char* canvas_;
    std::function<void()> gesture_;
    float scale_ = 1.0f;
    float left_ = 0.0f, top_ = 0.0f;
    std::vector<Event> queue_;
};

}  // namespace tumbler
