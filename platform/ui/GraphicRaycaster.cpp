#include "platform/ui/GraphicRaycaster.h"

#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiHitTarget.h"
#include "platform/ui/UiTraversal.h"

namespace tumbler {

Canvas* GraphicRaycaster::GetCanvas() const {
    return Node().GetComponent<Canvas>();
}

void GraphicRaycaster::Raycast(Vec2 screenPoint, std::vector<UiHit>& out) const {
    if (!IsActiveAndEnabled())
        return;
    const Canvas* canvas = GetCanvas();
    if (canvas == nullptr)
        return;
    const Screen& screen = GetWorld().Service<Screen>();
    const auto screenHeight = static_cast<float>(screen.Height());
    const float scale = canvas->ScaleFactorFor(static_cast<float>(screen.Width()), screenHeight);
    ForEachElementTopmostFirst(*canvas, [&](SceneNode& node, const UiFrame& frame) {
        // The rectangle first: it is a few comparisons, the look for a hit target a walk over the
        // node's components, and most elements lie away from the point.
        if (!ToPixelRect(frame, scale, screenHeight).Contains(screenPoint))
            return;
        if (!UiHitTarget::NodeTakesHits(node))
            return;
        out.push_back({&node, canvas});
    });
}

UiControl* GraphicRaycaster::ControlAt(Vec2 screenPoint) {
    // Raycast appends, so leftovers would make front() an element of an earlier search.
    scratch_.clear();
    Raycast(screenPoint, scratch_);
    if (scratch_.empty())
        return nullptr;
    return UiControl::Handling(*scratch_.front().node, &Node());
}

bool GraphicRaycaster::Click(Vec2 screenPoint) {
    UiControl* control = ControlAt(screenPoint);
    return control != nullptr && control->Press();
}

}  // namespace tumbler
