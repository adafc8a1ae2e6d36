#include "shell/UIMove.h"

#include <algorithm>

#include "platform/SceneNode.h"
#include "platform/World.h"
#include "platform/ui/UIRect.h"

namespace tumbler {

void UIMove::OnCreate() {
    m_rect = Node().GetComponent<UIRect>();
    if (m_rect != nullptr)
        m_originalPosition = m_rect->anchoredPosition;
}

void UIMove::Show() {
    Node().SetActive(true);
    StartRoutine(Slide(1.0f, 0.0f));
}

void UIMove::Hide() {
    Node().SetActive(true);
    StartRoutine(Slide(0.0f, 1.0f));
}

void UIMove::Place(float p) {
    if (m_rect != nullptr)
        m_rect->anchoredPosition = m_originalPosition + m_offset * p;
}

// p is the share of the offset applied: 0 at rest, 1 hidden.
Routine UIMove::Slide(float from, float to) {
    Node().SetActive(true);
    const FrameClock& clock = GetWorld().Clock();
    const float direction = to > from ? 1.0f : -1.0f;
    float p = from;
    while (p != to) {
        // A slide of no length jumps, rather than dividing by zero (which a paused frame makes 0/0).
        const float step = m_duration > 0.0f ? clock.DeltaTime() / m_duration : 1.0f;
        p = direction > 0.0f ? std::min(to, p + step) : std::max(to, p - step);
        Place(p);
        co_await WaitFrame{};
    }
    co_await WaitFrame{};
}

}  // namespace tumbler
