#pragma once
// A stored integer under a text key: one entry of the save store's integer list and of every
// statistics list.

#include <cstdint>
#include <string>
#include <utility>

namespace tumbler {

struct IntCell {
    std::string Id;
    std::int32_t Value = 0;

    IntCell() = default;
    IntCell(std::string id, std::int32_t value) : Id(std::move(id)), Value(value) {}
    bool operator==(const IntCell&) const = default;
};

}  // namespace tumbler
