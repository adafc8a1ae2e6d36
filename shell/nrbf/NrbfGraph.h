#pragma once
// The objects of one decoded stream, before anything is made of them: classes with their member
// values, arrays with their non-null elements, and strings. Texts and names are views into the
// stream's bytes, so a graph lives no longer than the bytes it was decoded from. Objects are small
// fixed records and member values sit in one shared table, so a graph takes memory in proportion
// to the stream, whatever the stream holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/nrbf/NrbfEnums.h"

namespace tumbler::nrbf {

// A member or element value: null, a primitive held in its raw little-endian bits, or the id of an
// object (also for objects written inline, which carry an id of their own).
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    std::int32_t reference = 0;
    std::uint64_t bits = 0;

    static Value Null() { return {}; }
    static Value Ref(std::int32_t id) { return {Kind::Reference, PrimitiveType::None, id, 0}; }
    static Value Prim(PrimitiveType t, std::uint64_t raw) { return {Kind::Primitive, t, 0, raw}; }
};

struct MemberInfo {
    std::string_view name;
    BinaryType type = BinaryType::Object;  // what a member without type information is read as
    PrimitiveType primitive = PrimitiveType::None;
};

// The shape of a class as a class record states it; a ClassWithId record reuses an earlier one.
struct ClassMetadata {
    std::string_view name;
    std::vector<MemberInfo> members;
};

struct ArrayElement {
    std::uint32_t index = 0;
    Value value;
};

struct Object {
    enum class Kind : std::uint8_t { Class, ObjectArray, PrimitiveArray, String };
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    Kind kind = Kind::Class;
    bool singleDimension = true;  // arrays
    std::int32_t id = 0;
    // Class: metadata index. Arrays: element count over all dimensions. String: text offset.
    std::uint32_t a = 0;
    // Class: index of its first member value. Object arrays: index of its element list, or kNone
    // while every element is null. String: text length.
    std::uint32_t b = kNone;
};

class Graph {
public:
    std::string_view source;  // the bytes the stream was decoded from
    std::int32_t rootId = 0;
    std::vector<ClassMetadata> metadata;
    std::vector<Object> objects;
    std::vector<Value> values;                                // class members, each class's together
    std::vector<std::vector<ArrayElement>> elementLists;      // non-null array elements, in index order
    std::vector<std::pair<std::int32_t, std::uint32_t>> ids;  // (id, object index), sorted once read

    const Object* Find(std::int32_t id) const {
        auto it = std::lower_bound(ids.begin(), ids.end(), std::pair<std::int32_t, std::uint32_t>(id, 0));
        return it != ids.end() && it->first == id ? &objects[it->second] : nullptr;
    }
    const ClassMetadata& MetadataOf(const Object& o) const { return metadata[o.a]; }
    std::span<const Value> Members(const Object& o) const {
        return {values.data() + o.b, metadata[o.a].members.size()};
    }
    std::span<const ArrayElement> Elements(const Object& o) const {
        if (o.b == Object::kNone)
            return {};
        return elementLists[o.b];
    }
    std::uint32_t Length(const Object& o) const { return o.a; }
    std::string_view Text(const Object& o) const { return source.substr(o.a, o.b); }
};

}  // namespace tumbler::nrbf
