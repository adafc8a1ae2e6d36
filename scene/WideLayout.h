#pragma once
// A landscape screen: the HUD moves to the sides of the tower, where it covers neither the ball nor the
// tower, and the lens closes in so the tower is not a thin column in the middle. A portrait screen
// keeps the layout and the lens exactly as they were built.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/Component.h"
#include "platform/Vector.h"

namespace tumbler {

class Camera;
class Canvas;
class UIRect;

// Where an element of a canvas goes: anchors, pivot, size and position, as a rectangle has them.
struct UiPlacement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{};
    Vec2 position{};
};

class WideLayout : public Component {
public:
    TUMBLER_CLONABLE(WideLayout)

    static constexpr std::size_t kMaxItems = 8;
    // The most the lens closes in: the tower's width grows by this on the widest screens.
    static constexpr float kMostZoom = 1.9f;

    Canvas* canvas = nullptr;
    Camera* camera = nullptr;
    float portraitFieldOfView = 60.0f;

    // The rectangle's placement as it is now is the portrait one.
    void Add(UIRect& rect, const UiPlacement& wide);
    // The same for a child of the canvas that may go away (a panel that removes itself once
    // answered): looked up by its name at every frame, and left alone once it is gone.
    void AddTransient(std::string_view childName, const UiPlacement& wide);
    // The vertical field of view for a screen of this aspect (width over height): the built one up to
    // a square screen, then narrower, so the tower keeps a share of the width.
    static float FieldOfViewFor(float portraitDegrees, float aspect);

    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;

private:
    struct Item {
        UIRect* rect = nullptr;
        std::string_view childName;  // when set, rect is found again at every frame
        UiPlacement tall, wide;
    };
    void Apply();
    std::array<Item, kMaxItems> items_{};
    std::size_t count_ = 0;
    bool lensMoved_ = false;
};

}  // namespace tumbler
