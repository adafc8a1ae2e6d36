/*
 * Turns a JSON text into a tree of values, then hands out typed, range-checked values from that
 * tree. The parser walks the text once by recursive descent with a single cursor; its syntax
 * errors carry a byte offset, which ParseFile converts to a line and column. A reader pairs one
 * value with its file name and field path, and stepping into a member or element extends the path,
 * so a failure names the exact field. Failures leave as a ContentFailure exception, so a value
 * that is returned has already passed its checks.
 */
#include "scene/content/JsonReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/DecimalNumber.h"
#include "platform/JsonText.h"

namespace tumbler {

namespace {

// Where the parser is, as a field path: one entry per open object or array.
class ParsePath {
public:
    // A value starts at the current place: in an array it is the next element.
    void ValueStarts() {
        // Only arrays count their values; an object's place is told by its key instead. The count
        // goes up before the element is parsed, so while the third element is being read it is 3
        // and Text shows [2].
        if (!open_.empty() && open_.back().array)
            ++open_.back().count;
    }
    void Open(bool array) { open_.push_back({array, 0, {}}); }
    void Close() {
        if (!open_.empty())
            open_.pop_back();
    }
    // Must be called before the member's value is parsed, since an error inside that value is
    // located by this key.
    void Key(const std::string& key) {
        if (!open_.empty())
            open_.back().key = key;
    }
    std::size_t Depth() const { return open_.size(); }
    // Joins the open levels from the outermost inwards. With member "themes" open at its third
    // element and "OuterLine" being read inside that, the result is themes[2].OuterLine. Each open
    // array must have started an element, or count - 1 would wrap round.
    std::string Text() const {
        std::string path;
        for (const Level& level : open_) {
            if (level.array) {
                path += "[" + std::to_string(level.count - 1) + "]";
            } else {
                // The dot only separates: a member of the root object gets none in front.
                if (!path.empty())
                    path += '.';
                path += level.key;
            }
        }
        return path;
    }

private:
    struct Level {
        bool array;
        std::size_t count;  // elements started so far
        std::string key;    // the member being read
    };
    std::vector<Level> open_;
};

// Holds only the offset, so the parser need not keep track of lines while it runs. It stays inside
// this file: ParseFile catches it and throws a ContentFailure in its place.
struct SyntaxError {
    std::size_t at;
    std::string what;
};

// RFC 8259 JSON, strict: one value, white space around it, an optional UTF-8 byte order mark before
// it; texts must be valid UTF-8 with their control characters escaped.
class Parser {
public:
    // Keeps a view of the text and a reference to the file name, so both must outlive the parser.
    Parser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    JsonValue Document() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            at_ = 3;
        JsonValue v = Value();
        SkipSpace();
        // A second value or stray characters after the first are refused here, as in "{} x".
        if (at_ != text_.size())
            Fail("expected the end of the file after the value");
        return v;
    }

    [[noreturn]] void Fail(const std::string& what) const { throw SyntaxError{at_, what}; }

private:
    void SkipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    // Skips white space first, so callers may ask for punctuation without caring about the layout.
    // When the character differs, the white space stays skipped but nothing else is consumed.
    bool Eat(char c) {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Expect(char c, const char* what) {
        if (!Eat(c))
            Fail(what);
    }

    // Parses one value of any kind and leaves the cursor just behind it. It calls itself once per
    // nested array or object, so the depth limit below also bounds the use of the stack.
    JsonValue Value() {
        SkipSpace();
        // Comes before the depth check, so that the path in that error already points at the
        // element being refused.
        path_.ValueStarts();
        if (at_ == text_.size())
            Fail("expected a value, found the end of the file");
        const char c = text_[at_];
        JsonValue v;
        if (c == '{' || c == '[') {
            // Refused before the level is built: no value deeper than the limit ever exists.
            if (path_.Depth() >= static_cast<std::size_t>(JsonReader::kMaxDepth)) {
                // Thrown as a ContentFailure and not through Fail, so it passes ParseFile's
                // handler untouched and keeps its field path. The depth counts levels already
                // open: as many levels as the limit are accepted, and the next one is refused.
                throw ContentFailure{{file_, path_.Text(),
                                      "nested deeper than " + std::to_string(JsonReader::kMaxDepth) +
                                          " levels (the limit for a content file)"}};
            }
            ++at_;
            path_.Open(c == '[');
            if (c == '[') {
                v.kind = JsonValue::Kind::Array;
                // The empty array is settled here, because after this point a value must follow.
                // That also refuses a trailing comma: in [1,] the second call of Value meets the
                // bracket and fails.
                if (!Eat(']')) {
                    do {
                        v.items.push_back(Value());
                    } while (Eat(','));
                    Expect(']', "expected ',' or ']' in an array");
                }
            } else {
                v.kind = JsonValue::Kind::Object;
                if (!Eat('}')) {
                    do {
                        SkipSpace();
                        if (at_ == text_.size() || text_[at_] != '"')
                            Fail("expected a member's name in quotes");
                        std::string key = String();
                        // The path takes its copy of the key now, before the key is moved into the
                        // value below.
                        path_.Key(key);
                        Expect(':', "expected ':' after a member's name");
                        // keys and items grow in step: keys[i] names items[i]. Find and
                        // AppendBrief rely on this pairing. Repeated names are all kept here.
                        v.keys.push_back(std::move(key));
                        v.items.push_back(Value());
                    } while (Eat(','));
                    Expect('}', "expected ',' or '}' in an object");
                }
            }
            // Reached only after the closing bracket, so an error about a missing comma or bracket
            // still happens with this level open.
            path_.Close();
        } else if (c == '"') {
            v.kind = JsonValue::Kind::String;
            v.text = String();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            Number(v);
        } else if (Word("true")) {
            v.kind = JsonValue::Kind::Bool;
            v.boolean = true;
        } else if (Word("false")) {
            v.kind = JsonValue::Kind::Bool;
        } else if (!Word("null")) {
            Fail("expected a value");
        }
        return v;
    }

    // Compares only the word's own length and does not look at what follows. "truex" therefore
    // matches as true, and the leftover x fails at the caller's next check for punctuation or the
    // end.
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // First walks the number by JSON's grammar, then converts the piece it covered. The spelling
    // decides the kind: 3 becomes Unsigned, -3 becomes Integer, while 3.0 and 3e0 become Float,
    // which Int then refuses.
    void Number(JsonValue& v) {
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            return at_ > from;
        };
        const bool negative = text_[at_] == '-';
        if (negative)
            ++at_;
        // A leading zero stands alone. For 012 the number ends after the 0, and the 1 fails later
        // as an unexpected character.
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (!digits()) {
            Fail("expected a digit");
        }
        bool whole = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            whole = false;
            if (!digits())
                Fail("expected a digit after the decimal point");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            whole = false;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (!digits())
                Fail("expected a digit in the exponent");
        }
        const std::string_view token = text_.substr(start, at_ - start);
        if (whole) {
            // As many digits as 64 bits hold; a larger integer is kept as a double.
            std::uint64_t magnitude = 0;
            bool fits = true;
            for (char d : token.substr(negative ? 1 : 0)) {
                const auto digit = static_cast<std::uint64_t>(d - '0');
                // Tests before multiplying, so the arithmetic cannot wrap. The largest value is
                // 18446744073709551615: with 1844674407370955161 gathered so far, a next digit of
                // 5 still fits, while for 6 the bound drops to 1844674407370955160 and the number
                // is kept as a double.
                if (magnitude > (UINT64_MAX - digit) / 10) {
                    fits = false;
                    break;
                }
                magnitude = magnitude * 10 + digit;
            }
            if (fits && !negative) {
                v.kind = JsonValue::Kind::Unsigned;
                v.unsignedInteger = magnitude;
                return;
            }
            // The negative range reaches one further than the positive. -9223372036854775808 has
            // the magnitude 2^63, which does not fit the signed type before negation, so it is
            // given as INT64_MIN directly.
            if (fits && magnitude <= std::uint64_t{1} << 63) {
                v.kind = JsonValue::Kind::Integer;
                v.integer =
                    magnitude == std::uint64_t{1} << 63 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
                return;
            }
        }
        // Arrives here with a fraction, an exponent, or an integer outside the 64-bit ranges.
        v.kind = JsonValue::Kind::Float;
        ParseDouble(token, v.number);
        if (!std::isfinite(v.number)) {
            // Puts the cursor back, so the reported position is the number's first byte and not
            // the byte after it.
            at_ = start;
            Fail("number overflow parsing '" + std::string(token) + "'");
        }
    }

    // Starts at the first digit after the u and leaves behind the fourth. The end of the text
    // reads as a zero character, which is no hexadecimal digit, so an escape cut short fails like
    // a wrong digit, with the cursor on the offending place.
    unsigned Hex4() {
        unsigned code = 0;
        for (int k = 0; k < 4; ++k, ++at_) {
            const char c = at_ < text_.size() ? text_[at_] : '\0';
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                Fail("expected four hexadecimal digits after \\u");
            }
        }
        return code;
    }

    // Splits the code point into a lead byte and six-bit continuation bytes. U+20AC takes three:
    // 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, giving E2 82 AC. It does not check for surrogates; the
    // caller refuses lone ones and joins pairs first.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // At the opening quote; leaves after the closing one.
    std::string String() {
        std::string out;
        ++at_;
        for (;;) {
            if (at_ == text_.size())
                Fail("expected the closing quote of a text");
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c < 0x20)
                Fail("a control character in a text (it must be escaped)");
            if (c == '\\') {
                ++at_;
                const char e = at_ < text_.size() ? text_[at_] : '\0';
                // Moves past the escape letter before it is examined, so that Hex4 begins at the
                // first digit. The default case steps back again to point the error at the letter,
                // or at the end of the text if nothing followed the backslash.
                ++at_;
                switch (e) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'u': {
                        unsigned code = Hex4();
                        // The order matters: a low half is only valid straight after a high one,
                        // and that case consumes it below, so one met here stands alone.
                        if (code >= 0xDC00 && code <= 0xDFFF)
                            Fail("a low surrogate \\u escape without a high one before it");
                        if (code >= 0xD800 && code <= 0xDBFF) {
                            if (text_.substr(at_, 2) != "\\u")
                                Fail("a high surrogate \\u escape without a low one after it");
                            at_ += 2;
                            const unsigned low = Hex4();
                            if (low < 0xDC00 || low > 0xDFFF)
                                Fail("a high surrogate \\u escape without a low one after it");
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        }
                        AppendUtf8(out, code);
                        break;
                    }
                    default:
                        --at_;
                        Fail("an unknown escape in a text");
                }
                continue;
            }
            // A UTF-8 sequence as RFC 3629 has it: no overlong forms, no surrogates, nothing past U+10FFFF.
            std::size_t length = 1;
            // These bounds apply to the second byte only; later bytes may be anything from 0x80 to
            // 0xBF. The second byte is where the special cases show: after E0 it must be at least
            // A0 (overlong), after ED at most 9F (surrogates), after F0 at least 90 (overlong),
            // after F4 at most 8F (past the last code point).
            unsigned low = 0x80;
            unsigned high = 0xBF;
            // C0 and C1 could only begin overlong forms, so they fall through to the refusal
            // together with stray continuation bytes and F5 upwards. Plain ASCII keeps length 1
            // and skips the loop below.
            if (c >= 0xC2 && c <= 0xDF) {
                length = 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
                low = c == 0xE0 ? 0xA0 : 0x80;
                high = c == 0xED ? 0x9F : 0xBF;
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
                low = c == 0xF0 ? 0x90 : 0x80;
                high = c == 0xF4 ? 0x8F : 0xBF;
            } else if (c >= 0x80) {
                Fail("a text that is not valid UTF-8");
            }
            for (std::size_t k = 1; k < length; ++k) {
                // A byte past the end counts as 0, which is below every lower bound, so a sequence
                // cut off by the end of the file is refused.
                const auto next = at_ + k < text_.size() ? static_cast<unsigned char>(text_[at_ + k]) : 0u;
                if (next < (k == 1 ? low : 0x80u) || next > (k == 1 ? high : 0xBFu))
                    Fail("a text that is not valid UTF-8");
            }
            out.append(text_.substr(at_, length));
            at_ += length;
        }
    }

    std::string_view text_;
    const std::string& file_;
    std::size_t at_ = 0;
    ParsePath path_;
};

// A short text of a value for a message, built only as far as it is shown: a whole value could be
// megabytes, and a deeply nested one would overflow the stack of a recursive dump.
constexpr std::size_t kShown = 60;

// As JSON writes a double: the fewest digits that read back the same, in plain notation from 1e-5
// to 1e15 (a whole number keeps ".0"), else with an exponent.
void AppendDouble(std::string& out, double v) {
    if (v == 0) {
        // Negative zero compares equal to zero, so its sign has to be asked for separately.
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    char buf[32];
    // Tries 1 significant digit, then 2, and so on until the text reads back as the same value.
    // Seventeen digits are enough for any finite double, so the buffer holds an exact form even if
    // the last round is needed.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
        double back = 0;
        if (ParseDouble(buf, back) && back == v)
            break;
    }
    // buf is [-]d[.ddd]e[+-]xx: its digits, and where the point goes among them.
    std::string digits;
    const char* p = buf;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits += *p;
    }
    // The number of digits that stand before the decimal point. 1234.5 is printed as 1.2345e+03,
    // so digits is 12345 and point is 4.
    const int point = static_cast<int>(std::strtol(p + 1, nullptr, 10)) + 1;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int k = static_cast<int>(digits.size());
    // All digits lie before the point: 1000 has the single digit 1 and point 4, so three zeros are
    // added and it reads 1000.0.
    if (k <= point && point <= 15) {
        out += digits + std::string(static_cast<std::size_t>(point - k), '0') + ".0";
    } else if (0 < point && point <= 15) {
        // The point falls among the digits: 12345 with point 4 becomes 1234.5.
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
               digits.substr(static_cast<std::size_t>(point));
    } else if (-4 < point && point <= 0) {
        // The value is below one: 0.01 has the digit 1 and point -1, so one zero goes between the
        // point and the digit.
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        // A single digit gets no point, so 1e20 reads 1e+20 while 1.5e20 reads 1.5e+20. The
        // exponent is padded to at least two digits.
        if (k > 1)
            out += "." + digits.substr(1);
        const int e = point - 1;
        out += e < 0 ? "e-" : "e+";
        const int magnitude = e < 0 ? -e : e;
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    }
}

// A text in quotes, escaped as JSON writes it. A text cut short for a message may end inside a
// character: that piece is shown as U+FFFD.
void AppendQuoted(std::string& out, std::string_view s, bool cut) {
    std::string_view whole = s;
    if (cut) {
        // Walks back over the trailing continuation bytes to find the last character's lead byte,
        // which tells how long that character should be. If the text ends in E2 82, the lead
        // promises three bytes but only two are there, so both are dropped and the replacement
        // character is written instead.
        std::size_t lead = s.size();
        while (lead > 0 && lead + 4 > s.size() && (static_cast<unsigned char>(s[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0 && static_cast<unsigned char>(s[lead - 1]) >= 0xC0) {
            const auto c = static_cast<unsigned char>(s[lead - 1]);
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (s.size() - (lead - 1) < length)
                whole = s.substr(0, lead - 1);
        }
    }
    out += '"';
    AppendJsonEscaped(out, whole);
    if (whole.size() != s.size())
        out += "\xEF\xBF\xBD";
    out += '"';
}

void AppendScalar(std::string& out, const JsonValue& v) {
    switch (v.kind) {
        case JsonValue::Kind::Null:
            out += "null";
            break;
        case JsonValue::Kind::Bool:
            out += v.boolean ? "true" : "false";
            break;
        case JsonValue::Kind::Integer:
            out += std::to_string(v.integer);
            break;
        case JsonValue::Kind::Unsigned:
            out += std::to_string(v.unsignedInteger);
            break;
        case JsonValue::Kind::Float:
            AppendDouble(out, v.number);
            break;
        case JsonValue::Kind::String:
            // Takes one byte more than is shown, so a long text comes out longer than the limit
            // and Fail can tell that it must be shortened.
            AppendQuoted(out, std::string_view(v.text).substr(0, kShown + 1), v.text.size() > kShown);
            break;
        default:
            break;
    }
}

// Each level adds a character before it looks further, so the length check also bounds the depth.
void AppendBrief(std::string& out, const JsonValue& v) {
    const bool array = v.kind == JsonValue::Kind::Array;
    if (!array && v.kind != JsonValue::Kind::Object) {
        AppendScalar(out, v);
        return;
    }
    out += array ? '[' : '{';
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        // Checked before each entry, so a long list stops soon after the limit. The last entry may
        // overshoot it; Fail trims the rest.
        if (out.size() > kShown) {
            out += "...";
            break;
        }
        if (i > 0)
            out += ',';
        if (!array) {
            AppendQuoted(out, std::string_view(v.keys[i]).substr(0, kShown + 1), v.keys[i].size() > kShown);
            out += ':';
        }
        AppendBrief(out, v.items[i]);
    }
    out += array ? ']' : '}';
}

std::string Brief(double v) {
    std::string out;
    AppendDouble(out, v);
    return out;
}

}  // namespace

// Integers beyond 2^53 may be rounded. A value that is no number also ends in the default case, so
// callers must test the kind first, as Float does.
double JsonValue::Number() const {
    switch (kind) {
        case Kind::Integer:
            return static_cast<double>(integer);
        case Kind::Unsigned:
            return static_cast<double>(unsignedInteger);
        default:
            return number;
    }
}

// The pointer leads into this value's own items and is valid only while they stay unchanged. Null
// means either that the name is absent or that this is no object.
const JsonValue* JsonValue::Find(std::string_view key) const {
    if (kind != Kind::Object)
        return nullptr;
    // From the end: of a name given twice, the later value counts.
    for (std::size_t i = keys.size(); i > 0; --i) {
        if (keys[i - 1] == key)
            return &items[i - 1];
    }
    return nullptr;
}

JsonValue JsonReader::ParseFile(const std::string& text, const std::string& file) {
    Parser parser(text, file);
    try {
        return parser.Document();
    } catch (const SyntaxError& e) {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < e.at && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // Not only syntax: a number too large for a double (1e400) is refused as out of range.
        throw ContentFailure{{file, "",
                              "not valid JSON (at byte " + std::to_string(e.at) + ", line " +
                                  std::to_string(line) + ", column " + std::to_string(column) + ": " +
                                  e.what + ")"}};
    }
}

// Always throws, so the methods below use it as a guard and go on as if the check had passed. What
// was found is cut to 57 bytes plus three dots when it is longer than 60.
void JsonReader::Fail(const std::string& expected) const {
    std::string found;
    AppendBrief(found, value_);
    if (found.size() > kShown)
        found = found.substr(0, kShown - 3) + "...";
    throw ContentFailure{{file_, path_, "expected " + expected + ", found " + found}};
}

JsonReader JsonReader::operator[](std::string_view key) const {
    std::string child = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    // Two different failures: when this value is no object, the error names this value's path;
    // when only the member is missing, it names the member's, such as camera.tiltDegrees.
    if (value_.kind != JsonValue::Kind::Object)
        Fail("an object with \"" + std::string(key) + "\"");
    const JsonValue* member = value_.Find(key);
    if (member == nullptr)
        throw ContentFailure{{file_, child, "missing (a required field)"}};
    return JsonReader(*member, file_, std::move(child));
}

// True for a member written as null as well, so an optional field given as null does not fall back
// to its default but goes to the typed read. On anything but an object it is false and does not
// fail.
bool JsonReader::Has(std::string_view key) const {
    return value_.Find(key) != nullptr;
}

// Refuses an index past the end but does not mind further elements. Asking [1] for index 1 gives
// "expected an array of at least 2, found [1]".
JsonReader JsonReader::At(std::size_t index) const {
    if (value_.kind != JsonValue::Kind::Array || index >= value_.items.size())
        Fail("an array of at least " + std::to_string(index + 1));
    return JsonReader(value_.items[index], file_, path_ + "[" + std::to_string(index) + "]");
}

std::size_t JsonReader::Size() const {
    if (value_.kind != JsonValue::Kind::Array)
        Fail("an array");
    return value_.items.size();
}

std::size_t JsonReader::Size(std::size_t maxCount, std::string_view entries) const {
    std::size_t n = Size();
    if (n > maxCount) {
        // The count says more than the first entries would.
        throw ContentFailure{{file_, path_,
                              "expected at most " + std::to_string(maxCount) + " " + std::string(entries) +
                                  " (the limit for a content file), found " + std::to_string(n)}};
    }
    return n;
}

int JsonReader::Int(int min, int max) const {
    std::string want = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    // An unsigned value above INT64_MAX is turned away here, because the cast below could not hold
    // it.
    const bool fits = value_.kind == JsonValue::Kind::Integer ||
                      (value_.kind == JsonValue::Kind::Unsigned && value_.unsignedInteger <= INT64_MAX);
    if (!fits)
        Fail(want);
    const std::int64_t v = value_.kind == JsonValue::Kind::Integer
                               ? value_.integer
                               : static_cast<std::int64_t>(value_.unsignedInteger);
    // Compared in 64 bits before narrowing: 4294967297 is refused as too large, where an int cast
    // first could have made it 1.
    if (v < min || v > max)
        Fail(want);
    return static_cast<int>(v);
}

float JsonReader::Float(float min, float max) const {
    std::string want = "a number from " + Brief(min) + " to " + Brief(max);
    if (!value_.IsNumber())
        Fail(want);
    double v = value_.Number();
    if (!std::isfinite(v) || v < min || v > max)
        Fail(want);
    return static_cast<float>(v);
}

bool JsonReader::Bool() const {
    if (value_.kind != JsonValue::Kind::Bool)
        Fail("true or false");
    return value_.boolean;
}

std::string JsonReader::String(bool allowEmpty, std::size_t maxLength) const {
    const std::string want = std::string(allowEmpty ? "a text" : "a non-empty text") + " of at most " +
                             std::to_string(maxLength) + " bytes";
    if (value_.kind != JsonValue::Kind::String)
        Fail(want);
    const std::string& s = value_.text;
    // The length is that of the decoded text in bytes, so an escape counts as what it stands for
    // and a non-ASCII character counts more than once.
    if ((!allowEmpty && s.empty()) || s.size() > maxLength)
        Fail(want);
    return s;
}

Color8 JsonReader::Color() const {
    const char* want = "a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (value_.kind != JsonValue::Kind::String)
        Fail(want);
    const std::string& s = value_.text;
    // With the length fixed at 7 or 9, the digit pairs read below stay inside the text. The length
    // is tested before the first character, so an empty text is never indexed.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        Fail(want);
    auto hex = [&](std::size_t i) -> int {
        char c = s[i];
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        Fail(want);
    };
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(hex(i) * 16 + hex(i + 1)); };
    // "#FF8000" gives 255, 8 * 16 + 0 = 128 and 0, and without a fourth pair the alpha is 255,
    // fully opaque.
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
}

Vec3 JsonReader::Vector3() const {
    // The count is checked first, so a wrong shape is reported for the whole value; a bad number
    // is then reported by At with its own index, such as camera.rigPosition[1].
    if (value_.kind != JsonValue::Kind::Array || value_.items.size() != 3)
        Fail("three numbers [x, y, z]");
    const float big = 1e6f;
    return {At(0).Float(-big, big), At(1).Float(-big, big), At(2).Float(-big, big)};
}

Vec2 JsonReader::Vector2() const {
    if (value_.kind != JsonValue::Kind::Array || value_.items.size() != 2)
        Fail("two numbers [x, y]");
    const float big = 1e6f;
    return {At(0).Float(-big, big), At(1).Float(-big, big)};
}

Curve JsonReader::CurveValue() const {
    std::size_t n = Size(kMaxCurveKeys, "keys");
    if (n == 0)
        Fail("at least one key [time, value]");
    std::vector<CurveKey> keys;
    const float big = 1e6f;
    for (std::size_t i = 0; i < n; ++i) {
        JsonReader k = At(i);
        std::size_t parts = k.Size();
        // Tangents come as a pair or not at all, so three parts are refused. With two parts both
        // tangents stay 0.
        if (parts != 2 && parts != 4)
            k.Fail("[time, value] or [time, value, inTangent, outTangent]");
        CurveKey key{k.At(0).Float(-big, big), k.At(1).Float(-big, big), 0.0f, 0.0f};
        if (parts == 4) {
            key.inTangent = k.At(2).Float(-big, big);
            key.outTangent = k.At(3).Float(-big, big);
        }
        // Times must strictly increase, so equal ones are refused too. They are compared after
        // rounding to float: two times that differ only beyond a float's precision count as equal.
        if (!keys.empty() && key.time <= keys.back().time)
            k.Fail("a time after the previous key's");
        keys.push_back(key);
    }
    return Curve(std::move(keys));
}

std::vector<Color8> JsonReader::Colors(std::size_t minCount, std::size_t maxCount) const {
    std::size_t n = Size();
    // The limits are inclusive. With a minimum of 0, an empty array is accepted and gives an empty
    // list.
    if (n < minCount || n > maxCount) {
        Fail(minCount == maxCount
                 ? std::to_string(minCount) + " colours"
                 : std::to_string(minCount) + " to " + std::to_string(maxCount) + " colours");
    }
    std::vector<Color8> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(At(i).Color());
    return out;
}

}  // namespace tumbler
