#pragma once
// Names compared without regard to case, for ASCII only: rich-text tags, content names on the command
// line. No locale is consulted, so the result is the same on every machine.

#include <cstddef>
#include <string_view>

namespace tumbler {

inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

}  // namespace tumbler
