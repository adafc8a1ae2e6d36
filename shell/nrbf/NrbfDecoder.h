#pragma once
// Decodes one [MS-NRBF] serialization stream into a Graph, whatever the bytes: it reads every
// record kind that can carry data, checks each length and count against the bytes left before it
// allocates for it, keeps nesting on an explicit stack of bounded depth, and refuses duplicate ids,
// null runs past an array's end, unknown metadata and malformed UTF-8. It does not resolve
// references; the shape readers do that, and refuse what they cannot find.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "shell/nrbf/ByteReader.h"
#include "shell/nrbf/NrbfGraph.h"

namespace tumbler::nrbf {

// Class records without member types leave the types to what the reader knows of the class: a
// hint sets member.type (and member.primitive) for the members it knows; the rest stay Object, read
// as records.
using MemberTypeHint = void (*)(std::string_view className, std::string_view memberName, MemberInfo& member);

class NrbfDecoder {
public:
    // Objects nested inline deeper than this are refused; the save files nest at most seven deep.
    static constexpr std::size_t kMaxDepth = 64;

    // Decodes the stream that starts at position. On success position is just past the stream's
    // MessageEnd; on failure error says what was wrong and at which byte, and position is unchanged.
    static bool Decode(std::string_view bytes, std::size_t& position, Graph& graph, std::string& error,
                       MemberTypeHint hint = nullptr);

private:
    NrbfDecoder(std::string_view bytes, std::size_t position, Graph& graph, MemberTypeHint hint)
        : in_(bytes, position), graph_(graph), hint_(hint) {}

    struct Frame {
        std::uint32_t object;
        std::uint32_t next;
        std::uint32_t count;
        bool array;
    };
    // An object record just read: where it went and how many values follow it.
    struct NewObject {
        std::int32_t id = 0;
        std::uint32_t index = 0;
        std::uint32_t slots = 0;
        bool array = false;
    };

    bool Run();
    bool Fail(std::string_view what);
    bool ReadHeader();
    bool ReadSlot();
    void StoreSlot(const Frame& frame, const Value& value);
    bool ReadObjectRecord(RecordType type, NewObject& made);
    bool ReadClass(RecordType type, NewObject& made);
    bool ReadClassInfo(ClassMetadata& meta, std::int32_t& id);
    bool ReadMemberTypes(ClassMetadata& meta);
    bool ReadAdditionalInfo(BinaryType type, PrimitiveType& primitive);
    bool ReadPrimitiveKind(PrimitiveType& primitive);
    bool ReadLibrary();
    bool ReadBinaryArray(NewObject& made);
    bool ReadSingleArray(RecordType type, NewObject& made);
    bool ReadString(NewObject& made);
    bool ReadPrimitive(PrimitiveType type, Value& value);
    bool SkipPrimitives(PrimitiveType type, std::uint32_t count);
    bool AddObject(const Object& object, NewObject& made);
    bool IndexIds();
    bool Push(const NewObject& made);
    // Member values that the class objects being read still wait for, beyond the current one.
    std::size_t OwedMemberValues() const;
    bool CheckLibraries();

    ByteReader in_;
    Graph& graph_;
    MemberTypeHint hint_;
    std::vector<Frame> stack_;
    std::unordered_map<std::int32_t, std::uint32_t> metadataById_;
    std::unordered_set<std::int32_t> libraries_;
    std::vector<std::int32_t> libraryUses_;
    std::size_t recordStart_ = 0;
    std::string error_;
};

}  // namespace tumbler::nrbf
