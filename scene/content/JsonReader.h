#pragma once
// Reads authored JSON with a field path, so that every complaint names the file, the field and what
// was expected. A wrong value throws ContentFailure, caught once by the loader: content loading is the
// one place that stops start-up on bad input.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/Curve.h"
#include "platform/Vector.h"
#include "scene/content/ContentError.h"

namespace tumbler {

struct ContentFailure {
    ContentError error;
};

// A parsed JSON value. Only reading is needed, so it is a plain tree: an object's members in the
// file's order (of a name given twice the last counts), numbers kept as the text's kind of number.
struct JsonValue {
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;           // Integer: written without a fraction or exponent, negative
    std::uint64_t unsignedInteger = 0;  // Unsigned: the same, not negative
    double number = 0;                  // Float, and any integer too large for 64 bits
    std::string text;                   // String
    std::vector<JsonValue> items;       // Array: the elements; Object: the members' values
    std::vector<std::string> keys;      // Object: the members' names, beside `items`

    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
    double Number() const;
    const JsonValue* Find(std::string_view key) const;  // a member, or null
};

class JsonReader {
public:
    // Limits far above any authored file, so that a broken or hostile one is refused before it costs
    // much: the nesting depth (checked while parsing, so no deep value is ever built, walked or
    // printed) and the length of a text.
    static constexpr int kMaxDepth = 32;
    static constexpr std::size_t kMaxTextLength = 256;

    JsonReader(const JsonValue& value, std::string file, std::string path)
        : value_(value), file_(std::move(file)), path_(std::move(path)) {}

    // Parses a whole file's text; a syntax error names its byte offset, a value nested deeper than
    // kMaxDepth names its field path.
    static JsonValue ParseFile(const std::string& text, const std::string& file);

    JsonReader operator[](std::string_view key) const;  // a member that must be present
    bool Has(std::string_view key) const;
    JsonReader At(std::size_t index) const;
    std::size_t Size() const;  // of an array (fails on anything else)
    // The size of an array of at most maxCount entries of what `entries` names ("themes").
    std::size_t Size(std::size_t maxCount, std::string_view entries) const;

    int Int(int min, int max) const;
    float Float(float min, float max) const;
    bool Bool() const;
    std::string String(bool allowEmpty = false, std::size_t maxLength = kMaxTextLength) const;
    // "#RRGGBB" or "#RRGGBBAA".
    Color8 Color() const;
    Vec3 Vector3() const;
    Vec2 Vector2() const;
    // An array of at most kMaxCurveKeys keys, each [time, value] or [time, value, inTangent, outTangent].
    Curve CurveValue() const;
    static constexpr std::size_t kMaxCurveKeys = 64;
    std::vector<Color8> Colors(std::size_t minCount, std::size_t maxCount) const;

    [[noreturn]] void Fail(const std::string& expected) const;
    const std::string& Path() const { return path_; }
    const JsonValue& Raw() const { return value_; }

private:
    const JsonValue& value_;
    std::string file_;
    std::string path_;
};

}  // namespace tumbler
