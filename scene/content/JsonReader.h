#pragma once
// Reads authored JSON with a field path, so that every complaint names the file, the field and what
// was expected. A wrong value throws ContentFailure, caught once by the loader: content loading is the
// one place that stops start-up on bad input.

#include <nlohmann/json.hpp>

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

class JsonReader {
public:
    JsonReader(const nlohmann::json& value, std::string file, std::string path)
        : value_(value), file_(std::move(file)), path_(std::move(path)) {}

    // Parses a whole file's text; a syntax error names its byte offset.
    static nlohmann::json ParseFile(const std::string& text, const std::string& file);

    JsonReader operator[](std::string_view key) const;  // a member that must be present
    bool Has(std::string_view key) const;
    JsonReader At(std::size_t index) const;
    std::size_t Size() const;  // of an array (fails on anything else)

    int Int(int min, int max) const;
    float Float(float min, float max) const;
    bool Bool() const;
    std::string String(bool allowEmpty = false) const;
    // "#RRGGBB" or "#RRGGBBAA".
    Color8 Color() const;
    Vec3 Vector3() const;
    Vec2 Vector2() const;
    // An array of keys, each [time, value] or [time, value, inTangent, outTangent].
    Curve CurveValue() const;
    std::vector<Color8> Colors(std::size_t minCount, std::size_t maxCount) const;

    [[noreturn]] void Fail(const std::string& expected) const;
    const std::string& Path() const { return path_; }
    const nlohmann::json& Raw() const { return value_; }

private:
    const nlohmann::json& value_;
    std::string file_;
    std::string path_;
};

}  // namespace tumbler
