#pragma once
// The hit-tester of the canvas on its node: lists the elements under a screen point that take hits
// (active, with a live part whose raycastTarget is set), topmost first; and presses the control
// under a point, as a tap would.

#include <vector>

#include "platform/Component.h"
#include "platform/Vector.h"
#include "platform/ui/UiHit.h"

namespace tumbler {

class Canvas;
class UiControl;

class GraphicRaycaster : public Component {
public:
    TUMBLER_CLONABLE(GraphicRaycaster)

    GraphicRaycaster() { scratch_.reserve(16); }
    GraphicRaycaster(const GraphicRaycaster& o) : Component(o) { scratch_.reserve(16); }

    // Appends the hits at screenPoint (pixels, y down) to out; allocates nothing while out has room.
    // Nothing is hit while the hit-tester or its canvas is not live.
    void Raycast(Vec2 screenPoint, std::vector<UiHit>& out) const;
    // The control a press at screenPoint goes to: the one that handles the topmost hit (see
    // UiControl::Handling); none when nothing is hit or the topmost element belongs to no control.
    UiControl* ControlAt(Vec2 screenPoint);
    // Presses that control; true when its action ran (false for none, or one that is not interactable).
    bool Click(Vec2 screenPoint);

    Canvas* GetCanvas() const;

private:
    std::vector<UiHit> scratch_;
};

}  // namespace tumbler
