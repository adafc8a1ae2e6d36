#include "scene/WideLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/CloneMap.h"
#include "platform/Mathf.h"
#include "platform/Quat.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

namespace tumbler {

void WideLayout::Add(UIRect& rect, const UiPlacement& wide) {
    if (count_ == items_.size())
        return;
    items_[count_++] = {
        &rect, {rect.anchorMin, rect.anchorMax, rect.pivot, rect.sizeDelta, rect.anchoredPosition}, wide};
}

float WideLayout::FieldOfViewFor(float portraitDegrees, float aspect) {
    if (!(aspect > 1.0f))
        return portraitDegrees;
    // Closing in by the aspect itself keeps the tower's share of the width near a square screen's;
    // capped, so the ball in the upper part of the picture stays well inside it.
    const float zoom = std::min(aspect, kMostZoom);
    return 2.0f * std::atan(std::tan(portraitDegrees * kDeg2Rad * 0.5f) / zoom) / kDeg2Rad;
}

void WideLayout::LateUpdate() {
    Apply();
}

void WideLayout::Apply() {
    const Screen& screen = GetWorld().Service<Screen>();
    const float aspect =
        screen.Height() > 0 ? static_cast<float>(screen.Width()) / static_cast<float>(screen.Height()) : 1.0f;
    if (camera != nullptr && (aspect > 1.0f || lensMoved_)) {
        // Closing in about the middle would lift the ball, high in the picture, towards its top edge:
        // the lens turns up by half of what each half of the view lost.
        const float degrees = FieldOfViewFor(portraitFieldOfView, aspect);
        camera->fieldOfView = degrees;
        camera->Node().SetLocalRotation(Quat::Euler(-0.25f * (portraitFieldOfView - degrees), 0.0f, 0.0f));
        lensMoved_ = aspect > 1.0f;
    }
    bool wide = aspect > 1.0f;
    if (canvas != nullptr) {
        const Vec2 size = canvas->RootFrame().size;
        wide = size.x > size.y;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        const UiPlacement& p = wide ? items_[i].wide : items_[i].tall;
        UIRect& r = *items_[i].rect;
        r.anchorMin = p.anchorMin;
        r.anchorMax = p.anchorMax;
        r.pivot = p.pivot;
        r.sizeDelta = p.size;
        r.anchoredPosition = p.position;
    }
}

void WideLayout::RemapReferences(const CloneMap& map) {
    map.Apply(canvas);
    map.Apply(camera);
    for (std::size_t i = 0; i < count_; ++i)
        map.Apply(items_[i].rect);
}

}  // namespace tumbler
