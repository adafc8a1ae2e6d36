#pragma once
// The live canvases of a world, for the renderer (in draw order) and for pointer presses, which go to
// the topmost canvas whose hit-tester finds something under the pointer. Canvases add themselves when
// they come live and remove themselves when they stop being so, so every entry is a live canvas.

#include <cstdint>
#include <vector>

#include "platform/Vector.h"
#include "platform/WorldService.h"
#include "platform/ui/UiHit.h"

namespace tumbler {

class Canvas;
class InputState;
class UiControl;

class CanvasRegistry : public WorldService {
public:
    explicit CanvasRegistry(World&);

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

    // Increasing sort order; ties in the order the canvases came live. The last is drawn on top.
    const std::vector<Canvas*>& InDrawOrder();

    // The control a press at screenPoint goes to; none when the topmost element there belongs to no
    // control (it swallows the press) or when no canvas has anything there.
    UiControl* ControlAt(Vec2 screenPoint);
    // Presses that control at once; true when its action ran.
    bool ClickAt(Vec2 screenPoint);
    // Clicks as a finger does: a control is pressed when the pointer goes up over the control it went
    // down on. Run once per frame (UiEventSystem does).
    void HandlePointer(const InputState& input);

private:
    void PointerWentDown(Vec2 screenPoint);
    void PointerWentUp(Vec2 screenPoint);

    std::vector<Canvas*> canvases_;
    std::vector<UiHit> hits_;
    // The control under a press carries the press's serial instead of the registry keeping a pointer
    // to it, so a control destroyed while held leaves nothing dangling.
    std::uint32_t pressSerial_ = 0;
    bool pressArmed_ = false;
};

}  // namespace tumbler
