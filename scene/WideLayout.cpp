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
    Item& item = items_[count_++];
    item.rect = &rect;
    item.childName = {};
    item.tall = {rect.anchorMin, rect.anchorMax, rect.pivot, rect.sizeDelta, rect.anchoredPosition};
    item.wide = wide;
}

void WideLayout::AddTransient(std::string_view childName, const UiPlacement& wide) {
    SceneNode* child = canvas != nullptr ? canvas->Node().FindChild(childName) : nullptr;
    UIRect* rect = child != nullptr ? child->GetComponent<UIRect>() : nullptr;
    if (rect == nullptr || count_ == items_.size())
        return;
    Add(*rect, wide);
    items_[count_ - 1].childName = childName;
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
        Item& item = items_[i];
        if (!item.childName.empty()) {
            SceneNode* child = canvas != nullptr ? canvas->Node().FindChild(item.childName) : nullptr;
            item.rect = child != nullptr ? child->GetComponent<UIRect>() : nullptr;
        }
        if (item.rect == nullptr)
            continue;
        const UiPlacement& p = wide ? item.wide : item.tall;
        UIRect& r = *item.rect;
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
    for (std::size_t i = 0; i < count_; ++i) {
        if (items_[i].childName.empty())
            map.Apply(items_[i].rect);
    }
}

}  // namespace tumbler
