#pragma once
// Shows an integer of the save store in a text label and counts the shown number towards the stored
// one, over real time, whenever the stored value changes; it can also show the value's icon from the
// sprite library. A change during a count restarts it from the number shown at that moment.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "shell/eSaveDataValueType.h"

namespace tumbler {

class Image;
class TextLabel;

class SaveDataDisplay : public Component {
public:
    TUMBLER_CLONABLE(SaveDataDisplay)

    static constexpr float kDefaultDuration = 0.5f;

    // Scene-set. The id is without the store's prefix; only Int values are shown. The icon may be absent.
    std::string m_dataId;
    TextLabel* m_label = nullptr;
    eSaveDataValueType m_dataType = eSaveDataValueType::Int;
    Image* m_icon = nullptr;

    SaveDataDisplay() = default;
    // A copy shows the same value in its own tree's label; it starts idle, showing nothing yet.
    SaveDataDisplay(const SaveDataDisplay& o)
        : Component(o),
          m_dataId(o.m_dataId),
          m_label(o.m_label),
          m_dataType(o.m_dataType),
          m_icon(o.m_icon) {}
    void RemapReferences(const CloneMap& map) override;

    void OnEnable() override;
    void Update() override;

    // Jumps to the stored value when forced; otherwise counts to it over duration seconds.
    void Refresh(bool force = false, float duration = kDefaultDuration);
    void RefreshIcon();
    // The number follows at the next per-frame refresh, counting from the number shown.
    void SetDataId(std::string_view newId);

    std::int32_t DisplayedValue() const { return m_displayedIntValue; }
    std::int32_t TargetValue() const { return m_currentlyGoingToValue; }
    bool IsCounting() const { return IsRoutineRunning(m_refreshRoutine); }

private:
    Routine Count(std::int32_t start, std::int32_t end, float duration);
    void Show(std::int32_t value);

    std::int32_t m_displayedIntValue = 0;
    std::int32_t m_currentlyGoingToValue = 0;
    RoutineHandle m_refreshRoutine{};
};

}  // namespace tumbler
