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

// A member or element value: null, a primitive (where its raw little-endian bytes stand in the
// stream), or the id of an object (also for objects written inline, which carry an id of their own).
// Eight bytes, for a value that takes as little as one byte of the stream.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    // Reference: the object id, as its bits. Primitive: the offset of its bytes in the stream.
    std::uint32_t at = 0;

    std::int32_t Id() const { return static_cast<std::int32_t>(at); }

    static Value Null() { return {}; }
    static Value Ref(std::int32_t id) {
        return {Kind::Reference, PrimitiveType::None, static_cast<std::uint32_t>(id)};
    }
    static Value Prim(PrimitiveType t, std::uint32_t offset) { return {Kind::Primitive, t, offset}; }
};

// A member's name is kept as where it stands in the stream (its length prefix), so a class of many
// members costs a few bytes of memory per byte of its record.
struct MemberInfo {
    std::uint32_t nameAt = 0;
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
    // The decoder checked the prefix and the text when it read them.
    std::string_view Name(const MemberInfo& m) const {
        std::size_t at = m.nameAt;
        std::size_t length = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const auto byte = static_cast<std::uint8_t>(source[at++]);
            length |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        return source.substr(at, length);
    }
    // A primitive value's raw bits, little-endian as the stream holds them (0 for Char and Decimal,
    // whose values are not kept).
    std::uint64_t Bits(const Value& v) const {
        const int size = FixedSizeOf(v.primitive);
        std::uint64_t bits = 0;
        for (int i = size - 1; i >= 0; --i) {
            bits = (bits << 8) | static_cast<std::uint8_t>(source[v.at + static_cast<std::size_t>(i)]);
        }
        return bits;
    }
};

}  // namespace tumbler::nrbf
