#include "shell/SaveDataDisplay.h"

#include <algorithm>
#include <charconv>

#include "platform/CloneMap.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "shell/EasyGfx.h"
#include "shell/EasySaveData.h"

namespace tumbler {

void SaveDataDisplay::RemapReferences(const CloneMap& map) {
    map.Apply(m_label);
    map.Apply(m_icon);
}

void SaveDataDisplay::OnEnable() {
    Refresh(true, kDefaultDuration);
    RefreshIcon();
}

void SaveDataDisplay::Update() {
    Refresh(false, kDefaultDuration);
}

void SaveDataDisplay::Show(std::int32_t value) {
    if (m_label == nullptr)
        return;
    // Plain digits with a minus sign, formatted on the stack: this runs every frame of a count.
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_label->SetText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void SaveDataDisplay::Refresh(bool force, float duration) {
    if (m_dataType != eSaveDataValueType::Int)
        return;
    const std::int32_t v = EasySaveData::GetIntValue(m_dataId, 0);
    if (v == m_currentlyGoingToValue)
        return;
    // A count of no length would end before showing anything and leave an old number up.
    if (force || !(duration > 0.0f)) {
        StopRoutine(m_refreshRoutine);
        m_refreshRoutine = {};
        m_displayedIntValue = m_currentlyGoingToValue = v;
        Show(v);
        return;
    }
    if (m_refreshRoutine) {
        StopRoutine(m_refreshRoutine);
        m_refreshRoutine = {};
    }
    m_refreshRoutine = StartRoutine(Count(m_displayedIntValue, v, duration));
}

Routine SaveDataDisplay::Count(std::int32_t start, std::int32_t end, float duration) {
    m_currentlyGoingToValue = end;
    const FrameClock& clock = GetWorld().Clock();
    // In float, as the count is defined, but kept between the two ends: float rounding near the
    // int32 limits could otherwise step outside them, where the conversion is undefined.
    const auto from = static_cast<float>(start);
    const auto to = static_cast<float>(end);
    const double lo = std::min(start, end);
    const double hi = std::max(start, end);
    float t = 0.0f;
    while (t < duration) {
        t += clock.UnscaledDeltaTime();
        const float k = std::min(1.0f, t / duration);
        if (k >= 1.0f) {
            m_displayedIntValue = end;
        } else {
            const double value = std::clamp(static_cast<double>(from + (to - from) * k), lo, hi);
            m_displayedIntValue = static_cast<std::int32_t>(value);
        }
        Show(m_displayedIntValue);
        co_await WaitFrame{};
    }
    m_refreshRoutine = {};
}

void SaveDataDisplay::RefreshIcon() {
    std::shared_ptr<Sprite> sprite = EasyGfx::GetSprite(m_dataId);
    if (sprite != nullptr && m_icon != nullptr)
        m_icon->sprite = std::move(sprite);
}

void SaveDataDisplay::SetDataId(std::string_view newId) {
    m_dataId = newId;
    RefreshIcon();
}

}  // namespace tumbler
