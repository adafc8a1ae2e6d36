/*
 * Sorts the canvas list on demand and turns pointer edges into presses. A lookup walks the
 * canvases from the top down and stops at the first whose raycaster reports a hit. Going down
 * stamps the control found with a new serial; going up searches again and presses only if the
 * control found then carries that serial.
 */
#include "platform/ui/CanvasRegistry.h"

#include <algorithm>

#include "platform/InputState.h"
#include "platform/SceneNode.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/UiControl.h"

namespace tumbler {

CanvasRegistry::CanvasRegistry(World&) {
    canvases_.reserve(8);
    hits_.reserve(32);
}

void CanvasRegistry::Add(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void CanvasRegistry::Remove(Canvas& canvas) {
    // Does nothing for a canvas that is not listed, which Canvas relies on: it removes itself on
    // disable and again on destroy.
    std::erase(canvases_, &canvas);
}

const std::vector<Canvas*>& CanvasRegistry::InDrawOrder() {
    // Sort orders may change at any time; an insertion sort keeps ties stable without allocating.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        std::size_t j = i;
        // The strict comparison keeps equal orders in place; with 0, 5, 5, 2 the last canvas
        // shifts both fives and lands at index 1.
        for (; j > 0 && canvases_[j - 1]->sortOrder > c->sortOrder; --j)
            canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    return canvases_;
}

UiControl* CanvasRegistry::ControlAt(Vec2 screenPoint) {
    const std::vector<Canvas*>& order = InDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas& canvas = **it;
        const GraphicRaycaster* raycaster = canvas.Node().GetComponent<GraphicRaycaster>();
        if (raycaster == nullptr)
            continue;
        hits_.clear();
        raycaster->Raycast(screenPoint, hits_);
        // An empty result, as from a disabled raycaster, lets the search go on to the canvas
        // below.
        if (!hits_.empty())
            return UiControl::Handling(*hits_.front().node, &canvas.Node());
    }
    return nullptr;
}

bool CanvasRegistry::ClickAt(Vec2 screenPoint) {
    UiControl* control = ControlAt(screenPoint);
    return control != nullptr && control->Press();
}

void CanvasRegistry::HandlePointer(const InputState& input) {
    Vec2 p = input.PointerPosition();
    // Both edges in one frame: held at the end means it went up and then down again.
    if (input.PointerIsDown()) {
        if (input.PointerWentUp())
            PointerWentUp(p);
        if (input.PointerWentDown())
            PointerWentDown(p);
    } else {
        if (input.PointerWentDown())
            PointerWentDown(p);
        if (input.PointerWentUp())
            PointerWentUp(p);
    }
}

void CanvasRegistry::PointerWentDown(Vec2 screenPoint) {
    ++pressSerial_;
    pressArmed_ = false;
    UiControl* control = ControlAt(screenPoint);
    if (control == nullptr || !control->interactable)
        return;
    control->pressSerial_ = pressSerial_;
    pressArmed_ = true;
}

void CanvasRegistry::PointerWentUp(Vec2 screenPoint) {
    if (!pressArmed_)
        return;
    // The stamp stays on the control, so without this a second release with no press between would
    // click again.
    pressArmed_ = false;
    UiControl* control = ControlAt(screenPoint);
    if (control != nullptr && control->pressSerial_ == pressSerial_)
        control->Press();
}

}  // namespace tumbler
