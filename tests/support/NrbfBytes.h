#pragma once
// Builds [MS-NRBF] bytes record by record, so tests can hand-assemble streams that our writer
// never makes: other record orders, other libraries, untyped records, damaged fields.

#include <cstdint>
#include <string>
#include <string_view>

namespace tumbler::test {

class NrbfBytes {
public:
    static constexpr std::string_view kLib = "Tumbler, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    NrbfBytes& U8(std::uint8_t b) {
        bytes.push_back(static_cast<char>(b));
        return *this;
    }
    NrbfBytes& I32(std::int32_t v) {
        for (int s = 0; s < 32; s += 8)
            U8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> s));
        return *this;
    }
    NrbfBytes& Raw(std::string_view s) {
        bytes.append(s);
        return *this;
    }
    // LengthPrefixedString
    NrbfBytes& Str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            auto b = static_cast<std::uint8_t>(n & 0x7F);
            n >>= 7;
            U8(n ? static_cast<std::uint8_t>(b | 0x80) : b);
        } while (n);
        return Raw(s);
    }

    NrbfBytes& Header(std::int32_t root = 1, std::int32_t major = 1, std::int32_t minor = 0) {
        return U8(0).I32(root).I32(-1).I32(major).I32(minor);
    }
    NrbfBytes& Library(std::int32_t id, std::string_view name = kLib) { return U8(12).I32(id).Str(name); }
    NrbfBytes& End() { return U8(11); }
    NrbfBytes& Text(std::int32_t id, std::string_view s) { return U8(6).I32(id).Str(s); }
    NrbfBytes& Ref(std::int32_t id) { return U8(9).I32(id); }
    NrbfBytes& Null() { return U8(10); }
    NrbfBytes& Nulls256(std::uint8_t n) { return U8(13).U8(n); }
    NrbfBytes& Nulls(std::int32_t n) { return U8(14).I32(n); }
    NrbfBytes& PrimInt32(std::int32_t v) { return U8(8).U8(8).I32(v); }

    static std::string ListName(std::string_view cell, std::string_view lib = kLib) {
        return "System.Collections.Generic.List`1[[" + std::string(cell) + ", " + std::string(lib) + "]]";
    }
    // The record of a List`1 with its member types; its three values follow.
    NrbfBytes& ListRecord(std::int32_t id, std::string_view cell, std::int32_t lib,
                          std::string_view libName = kLib) {
        U8(4).I32(id).Str(ListName(cell, libName)).I32(3).Str("_items").Str("_size").Str("_version");
        return U8(4).U8(0).U8(0).Str(std::string(cell) + "[]").I32(lib).U8(8).U8(8);
    }
    // The same list without member types: its values are records (MemberPrimitiveTyped for ints).
    NrbfBytes& UntypedListRecord(std::int32_t id, std::string_view cell, std::string_view libName = kLib) {
        return U8(2).I32(id).Str(ListName(cell, libName)).I32(3).Str("_items").Str("_size").Str("_version");
    }
    // A list whose three values follow: a reference to the array, size and version.
    NrbfBytes& List(std::int32_t id, std::string_view cell, std::int32_t lib, std::int32_t array,
                    std::int32_t size) {
        return ListRecord(id, cell, lib).Ref(array).I32(size).I32(size);
    }
    NrbfBytes& ClassArray(std::int32_t id, std::int32_t length, std::string_view cell, std::int32_t lib) {
        return U8(7).I32(id).U8(0).I32(1).I32(length).U8(4).Str(cell).I32(lib);
    }
    // ClassWithMembersAndTypes of IntCell; Id then Value follow.
    NrbfBytes& IntCellRecord(std::int32_t id, std::int32_t lib, std::string_view name = "IntCell") {
        return U8(5).I32(id).Str(name).I32(2).Str("Id").Str("Value").U8(1).U8(0).U8(8).I32(lib);
    }
    NrbfBytes& StringCellRecord(std::int32_t id, std::int32_t lib) {
        return U8(5).I32(id).Str("StringCell").I32(2).Str("Id").Str("Value").U8(1).U8(1).I32(lib);
    }
    NrbfBytes& ClassWithId(std::int32_t id, std::int32_t metadata) { return U8(1).I32(id).I32(metadata); }

    std::string bytes;
};

}  // namespace tumbler::test
