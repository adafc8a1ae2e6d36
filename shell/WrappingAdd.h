#pragma once
// 32-bit addition that wraps like two's complement instead of overflowing (which C++ leaves
// undefined for signed integers).

#include <cstdint>

namespace tumbler {

constexpr std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace tumbler
