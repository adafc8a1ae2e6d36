/*
 * Builds the stream from a queue of callbacks: Schedule hands out an id and stores the code for
 * that object, and Finish writes the header and runs the callbacks in turn. A callback writes its
 * record and then its values, and may schedule more objects, so a reference can come before the
 * object it names. Objects, texts and the library take their ids from one counter. The root has to
 * be scheduled before Finish is called.
 */
#include "shell/nrbf/NrbfStreamWriter.h"

#include <utility>

#include "shell/nrbf/Utf8.h"

namespace tumbler::nrbf {

std::int32_t NrbfStreamWriter::Schedule(std::function<void(std::int32_t id)> write) {
    const std::int32_t id = nextId_++;
    queue_.emplace_back(id, std::move(write));
    return id;
}

std::int32_t NrbfStreamWriter::Shared(const std::string& key, std::function<void(std::int32_t id)> write) {
    auto it = shared_.find(key);
    // For a known key the new callback is dropped; the first one writes the object for all users.
    if (it != shared_.end())
        return it->second;
    const std::int32_t id = Schedule(std::move(write));
    shared_.emplace(key, id);
    return id;
}

void NrbfStreamWriter::Finish(std::int32_t root) {
    Record(RecordType::SerializedStreamHeader);
    Int32(root);
    Int32(-1);  // header id
    Int32(1);   // major version
    Int32(0);   // minor version
    while (!queue_.empty()) {
        // The entry is moved out before pop_front destroys it. The callback may append to the
        // queue, and the loop runs until those objects are written too.
        auto [id, write] = std::move(queue_.front());
        queue_.pop_front();
        write(id);
    }
    Record(RecordType::MessageEnd);
}

std::int32_t NrbfStreamWriter::Library() {
    // Ids start at 1, so 0 means the library is not written yet. This may emit a whole record, so
    // callers ask for the id before starting their own record.
    if (libraryId_ == 0) {
        libraryId_ = nextId_++;
        Record(RecordType::BinaryLibrary);
        Int32(libraryId_);
        LengthPrefixed(libraryName_);
    }
    return libraryId_;
}

void NrbfStreamWriter::ClassRecord(std::int32_t id, const ClassLayout& layout) {
    // Classes are matched by name alone, so layouts sharing a name must have the same members. If
    // object 1 wrote the full metadata, object 5 is written as ClassWithId, 5, 1.
    auto known = classIds_.find(layout.name);
    if (known != classIds_.end()) {
        Record(RecordType::ClassWithId);
        Int32(id);
        Int32(known->second);
        return;
    }
    classIds_.emplace(layout.name, id);
    // A system class needs the library too when a member's type comes from it, as with a member of
    // a Class type.
    bool needsLibrary = !layout.system;
    for (const MemberLayout& m : layout.members)
        needsLibrary = needsLibrary || m.type == BinaryType::Class;
    const std::int32_t library = needsLibrary ? Library() : 0;

    Record(layout.system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    Int32(id);
    LengthPrefixed(layout.name);
    Int32(static_cast<std::int32_t>(layout.members.size()));
    for (const MemberLayout& m : layout.members)
        LengthPrefixed(m.name);
    // The format wants all names, then all type bytes, then the extra type details, hence three
    // passes. Types in the default case have no details and add nothing to the last one.
    for (const MemberLayout& m : layout.members)
        Byte(static_cast<std::uint8_t>(m.type));
    for (const MemberLayout& m : layout.members) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(m.primitive));
                break;
            case BinaryType::SystemClass:
                LengthPrefixed(m.typeName);
                break;
            case BinaryType::Class:
                LengthPrefixed(m.typeName);
                Int32(library);
                break;
            default:
                break;
        }
    }
    if (!layout.system)
        Int32(library);
}

// Only the array's header is written; the caller must follow it with values and nulls that add up
// to length.
void NrbfStreamWriter::ClassArray(std::int32_t id, std::int32_t length, std::string_view elementClass) {
    const std::int32_t library = Library();
    Record(RecordType::BinaryArray);
    Int32(id);
    Byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
    Int32(1);  // rank
    Int32(length);
    Byte(static_cast<std::uint8_t>(BinaryType::Class));
    LengthPrefixed(elementClass);
    Int32(library);
}

void NrbfStreamWriter::Text(std::string_view text) {
    Record(RecordType::BinaryObjectString);
    // The id is not returned, so equal texts are written out again and not referenced.
    Int32(nextId_++);
    if (IsValidUtf8(text)) {
        LengthPrefixed(text);
    } else {
        // The prefix has to count the bytes after repair, which may differ in number from the
        // original.
        LengthPrefixed(RepairUtf8(text));
    }
}

void NrbfStreamWriter::NullableText(const std::optional<std::string>& text) {
    if (text) {
        Text(*text);
    } else {
        Record(RecordType::ObjectNull);
    }
}

void NrbfStreamWriter::Reference(std::int32_t id) {
    Record(RecordType::MemberReference);
    Int32(id);
}

void NrbfStreamWriter::Int32(std::int32_t value) {
    // The lowest byte goes first: 258 becomes 02 01 00 00.
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        Byte(static_cast<std::uint8_t>(v >> shift));
}

void NrbfStreamWriter::Nulls(std::int32_t count) {
    if (count <= 0)
        return;
    if (count == 1) {
        Record(RecordType::ObjectNull);
    } else if (count < 256) {
        // The count must fit one byte, so 255 nulls still take this form and 256 take the
        // four-byte one.
        Record(RecordType::ObjectNullMultiple256);
        Byte(static_cast<std::uint8_t>(count));
    } else {
        Record(RecordType::ObjectNullMultiple);
        Int32(count);
    }
}

void NrbfStreamWriter::LengthPrefixed(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    // Seven bits go into each byte, lowest first, and the high bit says that more follow: 300
    // becomes AC 02. The body runs at least once, so an empty text still gets its zero byte.
    do {
        auto b = static_cast<std::uint8_t>(length & 0x7F);
        length >>= 7;
        if (length != 0)
            b |= 0x80;
        Byte(b);
    } while (length != 0);
    out_.append(text);
}

}  // namespace tumbler::nrbf
