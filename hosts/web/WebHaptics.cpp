#include "hosts/web/WebHaptics.h"

#include <array>

#include "hosts/web/WebPage.h"

namespace tumbler {

namespace {

struct Pattern {
    std::array<int, 5> ms;  // on, off, on, ...
    int count;
};

// A phone's motor cannot play the strengths of an impact, only lengths: stronger is longer, and the
// three notification kinds are told apart by their rhythm.
Pattern PatternFor(HapticKind kind) {
    switch (kind) {
        case HapticKind::Warning:
            return {{30, 60, 30}, 3};
        case HapticKind::Failure:
            return {{50, 40, 50, 40, 50}, 5};
        case HapticKind::Success:
            return {{15, 60, 15}, 3};
        case HapticKind::LightImpact:
            return {{10}, 1};
        case HapticKind::MediumImpact:
            return {{20}, 1};
        case HapticKind::HeavyImpact:
            return {{35}, 1};
        case HapticKind::Selection:
            return {{5}, 1};
    }
    return {{10}, 1};
}

}  // namespace

void WebHaptics::Perform(HapticKind kind) {
    Pattern p = PatternFor(kind);
    tumbler_page_vibrate(p.ms.data(), p.count);
}

}  // namespace tumbler
