#pragma once

#include <string>
#include <string_view>

namespace tumbler {

// Text as it stands between the quotes of a JSON string: the quote, the backslash and every control
// character escaped, everything else byte for byte (the caller sees to whole UTF-8 sequences).
inline void AppendJsonEscaped(std::string& out, std::string_view text) {
    constexpr const char* kHex = "0123456789abcdef";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
}

}  // namespace tumbler
