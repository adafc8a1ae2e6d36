#pragma once
// Names for the cells of a generated table: "n0", "n1", ... Appended rather than written as
// "n" + std::to_string(i), which GCC 12 misreads as an overlapping copy and warns about.

#include <string>
#include <string_view>

namespace tumbler::test {

inline std::string Numbered(std::string_view prefix, long long i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

}  // namespace tumbler::test
