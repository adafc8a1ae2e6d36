#include "scene/content/JsonReader.h"

#include <cmath>

namespace tumbler {

using nlohmann::json;

json JsonReader::ParseFile(const std::string& text, const std::string& file) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Not only syntax: a number too large for a double (1e400) is refused as out of range.
        throw ContentFailure{{file, "", std::string("not valid JSON (") + e.what() + ")"}};
    }
}

void JsonReader::Fail(const std::string& expected) const {
    std::string found = value_.is_discarded() ? "nothing" : value_.dump();
    if (found.size() > 60) found = found.substr(0, 57) + "...";
    throw ContentFailure{{file_, path_, "expected " + expected + ", found " + found}};
}

JsonReader JsonReader::operator[](std::string_view key) const {
    std::string child = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    if (!value_.is_object()) Fail("an object with \"" + std::string(key) + "\"");
    auto it = value_.find(key);
    if (it == value_.end()) throw ContentFailure{{file_, child, "missing (a required field)"}};
    return JsonReader(*it, file_, std::move(child));
}

bool JsonReader::Has(std::string_view key) const { return value_.is_object() && value_.contains(key); }

JsonReader JsonReader::At(std::size_t index) const {
    if (!value_.is_array() || index >= value_.size()) Fail("an array of at least " + std::to_string(index + 1));
    return JsonReader(value_[index], file_, path_ + "[" + std::to_string(index) + "]");
}

std::size_t JsonReader::Size() const {
    if (!value_.is_array()) Fail("an array");
    return value_.size();
}

int JsonReader::Int(int min, int max) const {
    std::string want = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    if (!value_.is_number_integer()) Fail(want);
    auto v = value_.get<long long>();
    if (v < min || v > max) Fail(want);
    return static_cast<int>(v);
}

float JsonReader::Float(float min, float max) const {
    std::string want = "a number from " + nlohmann::json(min).dump() + " to " + nlohmann::json(max).dump();
    if (!value_.is_number()) Fail(want);
    double v = value_.get<double>();
    if (!std::isfinite(v) || v < min || v > max) Fail(want);
    return static_cast<float>(v);
}

bool JsonReader::Bool() const {
    if (!value_.is_boolean()) Fail("true or false");
    return value_.get<bool>();
}

std::string JsonReader::String(bool allowEmpty) const {
    if (!value_.is_string()) Fail(allowEmpty ? "a text" : "a non-empty text");
    auto s = value_.get<std::string>();
    if (!allowEmpty && s.empty()) Fail("a non-empty text");
    return s;
}

Color8 JsonReader::Color() const {
    const char* want = "a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (!value_.is_string()) Fail(want);
    const auto& s = value_.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(want);
    auto hex = [&](std::size_t i) -> int {
        char c = s[i];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        Fail(want);
    };
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(hex(i) * 16 + hex(i + 1)); };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
}

Vec3 JsonReader::Vector3() const {
    if (!value_.is_array() || value_.size() != 3) Fail("three numbers [x, y, z]");
    const float big = 1e6f;
    return {At(0).Float(-big, big), At(1).Float(-big, big), At(2).Float(-big, big)};
}

Vec2 JsonReader::Vector2() const {
    if (!value_.is_array() || value_.size() != 2) Fail("two numbers [x, y]");
    const float big = 1e6f;
    return {At(0).Float(-big, big), At(1).Float(-big, big)};
}

Curve JsonReader::CurveValue() const {
    std::size_t n = Size();
    if (n == 0) Fail("at least one key [time, value]");
    std::vector<CurveKey> keys;
    const float big = 1e6f;
    for (std::size_t i = 0; i < n; ++i) {
        JsonReader k = At(i);
        std::size_t parts = k.Size();
        if (parts != 2 && parts != 4) k.Fail("[time, value] or [time, value, inTangent, outTangent]");
        CurveKey key{k.At(0).Float(-big, big), k.At(1).Float(-big, big), 0.0f, 0.0f};
        if (parts == 4) {
            key.inTangent = k.At(2).Float(-big, big);
            key.outTangent = k.At(3).Float(-big, big);
        }
        if (!keys.empty() && key.time <= keys.back().time) k.Fail("a time after the previous key's");
        keys.push_back(key);
    }
    return Curve(std::move(keys));
}

std::vector<Color8> JsonReader::Colors(std::size_t minCount, std::size_t maxCount) const {
    std::size_t n = Size();
    if (n < minCount || n > maxCount) {
        Fail(minCount == maxCount ? std::to_string(minCount) + " colours"
                                  : std::to_string(minCount) + " to " + std::to_string(maxCount) + " colours");
    }
    std::vector<Color8> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(At(i).Color());
    return out;
}

}  // namespace tumbler
