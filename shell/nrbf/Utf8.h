#pragma once
// UTF-8 checks for the texts of a stream: the format carries UTF-8, and a text that is not valid
// UTF-8 would not survive a standard reader, so the reader refuses it and the writer repairs it.

#include <cstddef>
#include <string>
#include <string_view>

namespace tumbler::nrbf {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Length of the well-formed sequence at the start of text, or 0 when it does not start with one.
std::size_t Utf8SequenceLength(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD, as a UTF-16 encoder would do.
std::string RepairUtf8(std::string_view text);

}  // namespace tumbler::nrbf
