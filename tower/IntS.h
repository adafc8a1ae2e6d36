#pragma once
// A shared value cell: several components hold the same one, one writes Value, the others read it on
// their next update. Lives for one run; never saved.

#include <cstdint>

namespace tumbler {

struct IntS {
    std::int32_t Value = 0;
};

}  // namespace tumbler
