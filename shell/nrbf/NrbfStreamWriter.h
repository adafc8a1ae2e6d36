#pragma once
// Writes one [MS-NRBF] serialization stream the way .NET's BinaryFormatter lays out an object
// graph: ids in the order objects are first met, objects written breadth-first from a queue, the
// full metadata of a class once and ClassWithId records after it, one BinaryLibrary record for the
// writer's own types, emitted just before the first record that needs it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/nrbf/NrbfEnums.h"

namespace tumbler::nrbf {

struct MemberLayout {
    std::string name;
    BinaryType type = BinaryType::String;
    PrimitiveType primitive = PrimitiveType::None;  // for Primitive
    std::string typeName;                           // for SystemClass and Class
};

// A class as a class record describes it. System classes (the framework's own, like the generic
// list) are written without a library; the writer's classes with its library.
struct ClassLayout {
    std::string name;
    bool system = false;
    std::vector<MemberLayout> members;
};

class NrbfStreamWriter {
public:
    NrbfStreamWriter(std::string& out, std::string_view libraryName) : out_(out), libraryName_(libraryName) {}

    // Gives the object the next id and queues the code that writes its record and values.
    std::int32_t Schedule(std::function<void(std::int32_t id)> write);
    // Writes the header naming root (scheduled first), every queued object, then MessageEnd.
    void Finish(std::int32_t root);

    // Record writers for the queued code.
    void ClassRecord(std::int32_t id, const ClassLayout& layout);
    void ClassArray(std::int32_t id, std::int32_t length, std::string_view elementClass);
    // A BinaryObjectString with a fresh id; malformed UTF-8 is repaired so the stream stays readable.
    void Text(std::string_view text);
    void NullableText(const std::optional<std::string>& text);
    void Reference(std::int32_t id);
    void Int32(std::int32_t value);
    // count nulls as .NET writes them: ObjectNull, ObjectNullMultiple256 or ObjectNullMultiple.
    void Nulls(std::int32_t count);

    // One object shared by every user of key (the framework shares one empty array per list type).
    std::int32_t Shared(const std::string& key, std::function<void(std::int32_t id)> write);

private:
    std::int32_t Library();
    void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    void Record(RecordType t) { Byte(static_cast<std::uint8_t>(t)); }
    void LengthPrefixed(std::string_view text);

    std::string& out_;
    std::string libraryName_;
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
    std::deque<std::pair<std::int32_t, std::function<void(std::int32_t)>>> queue_;
    std::unordered_map<std::string, std::int32_t> classIds_;
    std::unordered_map<std::string, std::int32_t> shared_;
};

}  // namespace tumbler::nrbf
