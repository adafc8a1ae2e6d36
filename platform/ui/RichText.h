#pragma once
// Rich text split into runs of one size and colour. Tags: <size=N> and </size>; <color=#RGB>,
// <color=#RGBA>, <color=#RRGGBB>, <color=#RRGGBBAA> or a colour name (red, white, ...) and </color>.
// Values may be quoted; tag and colour names ignore case. Tags nest; a tag that is unknown or badly
// formed is shown as typed, a closing tag with nothing open is dropped. Line feeds stay in the runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"

namespace tumbler {

struct TextRun {
    std::uint32_t begin = 0;  // byte offset into the plain text
    std::uint32_t length = 0;
    std::optional<float> size;    // from a size tag; otherwise the label's font size
    std::optional<ColorF> color;  // from a colour tag; otherwise the label's colour

    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    // Replaces the runs; reuses the buffers, so re-parsing a text of a similar length allocates nothing.
    void Parse(std::string_view source);

    // The text without its tags.
    const std::string& Plain() const { return plain_; }
    const std::vector<TextRun>& Runs() const { return runs_; }
    std::string_view RunText(const TextRun& run) const {
        return std::string_view(plain_).substr(run.begin, run.length);
    }

    // The colour a name or a #hex value stands for, or none.
    static std::optional<ColorF> ParseColor(std::string_view value);

private:
    bool ApplyTag(std::string_view tag);
    void Append(char c);

    std::string plain_;
    std::vector<TextRun> runs_;
    std::vector<float> sizes_;    // open size tags
    std::vector<ColorF> colors_;  // open colour tags
};

}  // namespace tumbler
