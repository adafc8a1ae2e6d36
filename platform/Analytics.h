#pragma once
// The engine's analytics service: initialised once at the first frame, then given custom events,
// each a name with a dictionary of int, float and bool values. This form drops what it is given;
// hosts install HeadlessAnalytics, which keeps every event in a local file (nothing leaves the device).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/WorldService.h"

namespace tumbler {

using AnalyticsValue = std::variant<std::int32_t, float, bool>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue, std::less<>>;

class Analytics : public WorldService {
public:
    explicit Analytics(World&) {}

    virtual void Initialise() {}
    virtual void CustomEvent(std::string_view /*name*/, const AnalyticsParameters& /*parameters*/) {}
};

}  // namespace tumbler
