#pragma once
// A stored text under a text key: one entry of the save store's text list. The value may be
// absent, which is not the same as empty.

#include <optional>
#include <string>
#include <utility>

namespace tumbler {

struct StringCell {
    std::string Id;
    std::optional<std::string> Value;

    StringCell() = default;
    StringCell(std::string id, std::optional<std::string> value)
        : Id(std::move(id)), Value(std::move(value)) {}
    bool operator==(const StringCell&) const = default;
};

}  // namespace tumbler
