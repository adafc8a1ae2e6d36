#include "scene/content/JsonReader.h"

#include <cmath>

namespace tumbler {

using nlohmann::json;

namespace {

// Where the parser is, as a field path: one entry per open object or array.
class ParsePath {
public:
    // A value starts at the current place: in an array it is the next element.
    void ValueStarts() {
        if (!open_.empty() && open_.back().array)
            ++open_.back().count;
    }
    void Open(bool array) { open_.push_back({array, 0, {}}); }
    void Close() {
        if (!open_.empty())
            open_.pop_back();
    }
    void Key(const json& key) {
        if (!open_.empty() && key.is_string())
            open_.back().key = key.get<std::string>();
    }
    std::string Text() const {
        std::string path;
        for (const Level& level : open_) {
            if (level.array) {
                path += "[" + std::to_string(level.count - 1) + "]";
            } else {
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

// A short text of a value for a message, built only as far as it is shown: a whole value could be
// megabytes, and a deeply nested one would overflow the stack of a recursive dump.
constexpr std::size_t kShown = 60;

std::string Scalar(const json& v) {
    if (v.is_string() && v.get_ref<const std::string&>().size() > kShown) {
        // Cut on a byte: the replacing error handler turns a split character into U+FFFD.
        return json(v.get_ref<const std::string&>().substr(0, kShown + 1))
            .dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Each level adds a character before it looks further, so the length check also bounds the depth.
void AppendBrief(std::string& out, const json& v) {
    if (!v.is_structured()) {
        out += Scalar(v);
        return;
    }
    const bool array = v.is_array();
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (out.size() > kShown) {
            out += "...";
            break;
        }
        if (!first)
            out += ',';
        first = false;
        if (!array) {
            out += Scalar(json(it.key()));
            out += ':';
        }
        AppendBrief(out, *it);
    }
    out += array ? ']' : '}';
}

}  // namespace

json JsonReader::ParseFile(const std::string& text, const std::string& file) {
    ParsePath path;
    auto watch = [&](int depth, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                path.ValueStarts();
                // Refused before the level is built: the parser keeps its own stack, and no value
                // deeper than the limit ever exists to be destroyed or printed.
                if (depth >= kMaxDepth) {
                    throw ContentFailure{{file, path.Text(),
                                          "nested deeper than " + std::to_string(kMaxDepth) +
                                              " levels (the limit for a content file)"}};
                }
                path.Open(event == json::parse_event_t::array_start);
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                path.Close();
                break;
            case json::parse_event_t::key:
                path.Key(parsed);
                break;
            case json::parse_event_t::value:
                path.ValueStarts();
                break;
        }
        return true;
    };
    try {
        return json::parse(text, watch);
    } catch (const json::exception& e) {
        // Not only syntax: a number too large for a double (1e400) is refused as out of range.
        throw ContentFailure{{file, "", std::string("not valid JSON (") + e.what() + ")"}};
    }
}

void JsonReader::Fail(const std::string& expected) const {
    std::string found;
    if (value_.is_discarded()) {
        found = "nothing";
    } else {
        AppendBrief(found, value_);
    }
    if (found.size() > kShown)
        found = found.substr(0, kShown - 3) + "...";
    throw ContentFailure{{file_, path_, "expected " + expected + ", found " + found}};
}

JsonReader JsonReader::operator[](std::string_view key) const {
    std::string child = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    if (!value_.is_object())
        Fail("an object with \"" + std::string(key) + "\"");
    auto it = value_.find(key);
    if (it == value_.end())
        throw ContentFailure{{file_, child, "missing (a required field)"}};
    return JsonReader(*it, file_, std::move(child));
}

bool JsonReader::Has(std::string_view key) const {
    return value_.is_object() && value_.contains(key);
}

JsonReader JsonReader::At(std::size_t index) const {
    if (!value_.is_array() || index >= value_.size())
        Fail("an array of at least " + std::to_string(index + 1));
    return JsonReader(value_[index], file_, path_ + "[" + std::to_string(index) + "]");
}

std::size_t JsonReader::Size() const {
    if (!value_.is_array())
        Fail("an array");
    return value_.size();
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
    if (!value_.is_number_integer())
        Fail(want);
    auto v = value_.get<long long>();
    if (v < min || v > max)
        Fail(want);
    return static_cast<int>(v);
}

float JsonReader::Float(float min, float max) const {
    std::string want = "a number from " + nlohmann::json(min).dump() + " to " + nlohmann::json(max).dump();
    if (!value_.is_number())
        Fail(want);
    double v = value_.get<double>();
    if (!std::isfinite(v) || v < min || v > max)
        Fail(want);
    return static_cast<float>(v);
}

bool JsonReader::Bool() const {
    if (!value_.is_boolean())
        Fail("true or false");
    return value_.get<bool>();
}

std::string JsonReader::String(bool allowEmpty, std::size_t maxLength) const {
    const std::string want = std::string(allowEmpty ? "a text" : "a non-empty text") + " of at most " +
                             std::to_string(maxLength) + " bytes";
    if (!value_.is_string())
        Fail(want);
    const auto& s = value_.get_ref<const std::string&>();
    if ((!allowEmpty && s.empty()) || s.size() > maxLength)
        Fail(want);
    return s;
}

Color8 JsonReader::Color() const {
    const char* want = "a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (!value_.is_string())
        Fail(want);
    const auto& s = value_.get_ref<const std::string&>();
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
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
}

Vec3 JsonReader::Vector3() const {
    if (!value_.is_array() || value_.size() != 3)
        Fail("three numbers [x, y, z]");
    const float big = 1e6f;
    return {At(0).Float(-big, big), At(1).Float(-big, big), At(2).Float(-big, big)};
}

Vec2 JsonReader::Vector2() const {
    if (!value_.is_array() || value_.size() != 2)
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
        if (parts != 2 && parts != 4)
            k.Fail("[time, value] or [time, value, inTangent, outTangent]");
        CurveKey key{k.At(0).Float(-big, big), k.At(1).Float(-big, big), 0.0f, 0.0f};
        if (parts == 4) {
            key.inTangent = k.At(2).Float(-big, big);
            key.outTangent = k.At(3).Float(-big, big);
        }
        if (!keys.empty() && key.time <= keys.back().time)
            k.Fail("a time after the previous key's");
        keys.push_back(key);
    }
    return Curve(std::move(keys));
}

std::vector<Color8> JsonReader::Colors(std::size_t minCount, std::size_t maxCount) const {
    std::size_t n = Size();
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
