#pragma once
// What a bit of a slice is. Combo is only ever displayed (the fever look); a bit's own type is
// Regular or Obstacle once set up, None before.

#include <cstdint>

namespace tumbler {

enum class eBitType : std::int32_t {
    None = 0,
    Regular = 1,
    Obstacle = 2,
    Combo = 3,
};

}  // namespace tumbler
