/*
 * Parse walks the source once, byte by byte, handing what stands between '<' and the next '>' to
 * ApplyTag and every other byte to Append. ApplyTag keeps two independent stacks, open sizes and
 * open colours, and Append reads their tops to decide whether a byte extends the last run or
 * starts a new one. A tag that ApplyTag refuses leaves its '<' to be appended as ordinary text.
 * The runs therefore cover the plain text without gaps or overlaps.
 */
#include "platform/ui/RichText.h"

#include <array>

#include "platform/AsciiCase.h"

namespace tumbler {

namespace {

// Splits "name=value" at the first '='; value loses one pair of surrounding quotes.
bool SplitAttribute(std::string_view tag, std::string_view name, std::string_view& value) {
    // The length test has to come first, as it keeps the index of the '=' inside the tag. The '='
    // must follow the name directly, so "size =9" does not match.
    if (tag.size() <= name.size() || tag[name.size()] != '=')
        return false;
    if (!EqualsIgnoringAsciiCase(tag.substr(0, name.size()), name))
        return false;
    value = tag.substr(name.size() + 1);
    // Two characters are needed so that a lone quote is not taken for both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return !value.empty();
}

// Digits with an optional fraction ("74", "9.5"); nothing else, so a bad size stays visible as text.
std::optional<float> ParseSize(std::string_view s) {
    float whole = 0.0f, fraction = 0.0f, unit = 1.0f;
    bool seenDot = false, seenDigit = false;
    for (char c : s) {
        if (c == '.' && !seenDot) {
            seenDot = true;
        } else if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (seenDot) {
                // For "9.5" whole is 9, unit drops to 0.1 and fraction becomes 0.5. A second dot
                // fails both tests and rejects the value.
                unit *= 0.1f;
                fraction += static_cast<float>(c - '0') * unit;
            } else {
                whole = whole * 10.0f + static_cast<float>(c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    return whole + fraction;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<ColorF> ParseHex(std::string_view hex) {
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < hex.size(); ++i) {
        // The bound is tested before d[i] is written, so a ninth digit is refused rather than
        // stored past the array.
        if (i >= d.size() || (d[i] = HexDigit(hex[i])) < 0)
            return std::nullopt;
    }
    auto ch = [](int value) { return static_cast<std::uint8_t>(value); };
    switch (hex.size()) {
        case 3:
        case 4: {  // one digit per channel, as #F00 for #FF0000
            // Multiplying by 17 repeats a digit: 0xF gives 255 and 0x8 gives 136, which is 0x88.
            // Without an alpha digit, 15 makes the colour opaque.
            int a = hex.size() == 4 ? d[3] : 15;
            return Color8(ch(d[0] * 17), ch(d[1] * 17), ch(d[2] * 17), ch(a * 17)).ToFloat();
        }
        case 6:
        case 8: {
            int a = hex.size() == 8 ? d[6] * 16 + d[7] : 255;
            return Color8(ch(d[0] * 16 + d[1]), ch(d[2] * 16 + d[3]), ch(d[4] * 16 + d[5]), ch(a)).ToFloat();
        }
        default:
            return std::nullopt;
    }
}

struct NamedColor {
    std::string_view name;
    Color8 color;
};

constexpr NamedColor kNamedColors[] = {
    {"aqua", {0, 255, 255}},    {"black", {0, 0, 0}},           {"blue", {0, 0, 255}},
    {"brown", {165, 42, 42}},   {"cyan", {0, 255, 255}},        {"darkblue", {0, 0, 160}},
    {"fuchsia", {255, 0, 255}}, {"green", {0, 128, 0}},         {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},  {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
    {"magenta", {255, 0, 255}}, {"maroon", {128, 0, 0}},        {"navy", {0, 0, 128}},
    {"olive", {128, 128, 0}},   {"orange", {255, 165, 0}},      {"purple", {128, 0, 128}},
    {"red", {255, 0, 0}},       {"silver", {192, 192, 192}},    {"teal", {0, 128, 128}},
    {"white", {255, 255, 255}}, {"yellow", {255, 255, 0}},
};

}  // namespace

std::optional<ColorF> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#')
        return ParseHex(value.substr(1));
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoringAsciiCase(named.name, value))
            return named.color.ToFloat();
    }
    return std::nullopt;
}

void RichText::Parse(std::string_view source) {
    // The stacks are cleared too, or a tag left open in the previous text would style the start of
    // this one.
    plain_.clear();
    runs_.clear();
    sizes_.clear();
    colors_.clear();
    std::size_t i = 0;
    while (i < source.size()) {
        if (source[i] == '<') {
            std::size_t close = source.find('>', i + 1);
            // On refusal only the '<' is consumed, so a good tag further in is still found:
            // "<b<size=9>x" shows "<bx" with the x at size 9.
            if (close != std::string_view::npos && ApplyTag(source.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        Append(source[i]);
        ++i;
    }
}

// True means the tag is swallowed, false that it is shown as text.
bool RichText::ApplyTag(std::string_view tag) {
    std::string_view value;
    if (SplitAttribute(tag, "size", value)) {
        std::optional<float> size = ParseSize(value);
        if (!size)
            return false;
        sizes_.push_back(*size);
        return true;
    }
    if (SplitAttribute(tag, "color", value)) {
        std::optional<ColorF> color = ParseColor(value);
        if (!color)
            return false;
        colors_.push_back(*color);
        return true;
    }
    // Each closing tag pops only its own stack, so size and colour tags may overlap without
    // nesting properly.
    if (EqualsIgnoringAsciiCase(tag, "/size")) {
        if (!sizes_.empty())
            sizes_.pop_back();
        return true;
    }
    if (EqualsIgnoringAsciiCase(tag, "/color")) {
        if (!colors_.empty())
            colors_.pop_back();
        return true;
    }
    return false;
}

void RichText::Append(char c) {
    std::optional<float> size;
    std::optional<ColorF> color;
    if (!sizes_.empty())
        size = sizes_.back();
    if (!colors_.empty())
        color = colors_.back();
    // Taken before the byte is added, so it is that byte's own offset: "ab<size=9>c" gives runs at
    // 0 and 2, of lengths 2 and 1.
    auto end = static_cast<std::uint32_t>(plain_.size());
    // Tags that change nothing between two pieces of text leave them in one run.
    bool continues = !runs_.empty() && runs_.back().size == size && runs_.back().color == color;
    if (!continues)
        runs_.push_back({end, 0, size, color});
    runs_.back().length += 1;
    plain_.push_back(c);
}

}  // namespace tumbler
