#pragma once
// A content file that cannot be used: which file, which field, and what was expected there.

#include <string>

namespace tumbler {

struct ContentError {
    std::string file;
    std::string field;  // a path such as "themes[2].SegmentsCount"; empty for the whole file
    std::string problem;

    std::string Message() const { return file + (field.empty() ? "" : ": " + field) + ": " + problem; }
};

}  // namespace tumbler
