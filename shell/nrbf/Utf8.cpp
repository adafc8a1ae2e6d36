/*
 * Checks UTF-8 one sequence at a time: Utf8SequenceLength measures the sequence at the front, and
 * the validator and the repairer both loop on it, dropping what it measured. A length of 0 means
 * ill-formed or empty input, so both loops test for empty first.
 */
#include "shell/nrbf/Utf8.h"

namespace tumbler::nrbf {

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty())
        return 0;
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = at(0);
    if (b0 < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // The bounds on the second byte rule out overlong forms, surrogates and values past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            lo = 0xA0;
        if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is ill-formed, and at() must not read past that
    // end.
    if (text.size() < length)
        return 0;
    if (at(1) < lo || at(1) > hi)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        std::size_t n = Utf8SequenceLength(text);
        if (n == 0)
            return false;
        text.remove_prefix(n);
    }
    return true;
}

std::string RepairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t n = Utf8SequenceLength(text);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skipping a single byte guarantees progress and resumes at the next one: 0xE2 0x82
            // 'A' becomes two U+FFFD and then A.
            n = 1;
        } else {
            out.append(text.substr(0, n));
        }
        text.remove_prefix(n);
    }
    return out;
}

}  // namespace tumbler::nrbf
