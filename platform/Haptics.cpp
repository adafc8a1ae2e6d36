/*
 * Turns a feedback kind into fixed text that stays valid for the whole run, as the views point at
 * string literals.
 */
#include "platform/Haptics.h"

namespace tumbler {

std::string_view HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Warning:
            return "Warning";
        case HapticKind::Failure:
            return "Failure";
        case HapticKind::Success:
            return "Success";
        case HapticKind::LightImpact:
            return "LightImpact";
        case HapticKind::MediumImpact:
            return "MediumImpact";
        case HapticKind::HeavyImpact:
            return "HeavyImpact";
        case HapticKind::Selection:
            return "Selection";
    }
    // Reached only by a value cast from outside the enumerators.
    return "Unknown";
}

}  // namespace tumbler
