#pragma once
// Slides a UI element between its resting position and a hidden position m_offset away, over
// m_duration seconds of game time (a paused game holds the slide). It never deactivates the element.

#include "platform/Component.h"
#include "platform/Vector.h"

namespace tumbler {

class UIRect;

class UIMove : public Component {
public:
    TUMBLER_CLONABLE(UIMove)

    // Scene-set. The offset is in the element's anchored-position units.
    Vec2 m_offset{};
    float m_duration = 0.25f;

    UIMove() = default;
    // A copy slides its own element: the resting position is captured again at its creation.
    UIMove(const UIMove& o) : Component(o), m_offset(o.m_offset), m_duration(o.m_duration) {}

    // The element's anchored position at creation.
    void OnCreate() override;

    // Both activate the element and start a slide; a slide already running goes on, so two running
    // slides both write the position every frame. Show always starts from the hidden position.
    void Show();
    void Hide();

    Vec2 OriginalPosition() const { return m_originalPosition; }

private:
    Routine Slide(float from, float to);
    void Place(float p);

    Vec2 m_originalPosition{};
    UIRect* m_rect = nullptr;  // on this node, so it lives as long as this component
};

}  // namespace tumbler
