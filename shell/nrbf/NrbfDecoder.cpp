/*
 * Parses a .NET BinaryFormatter stream into a flat graph of objects, values and class metadata.
 * After the header, Run loops: with no object open it reads a top-level record, otherwise one slot
 * of the innermost open object. ReadObjectRecord registers an object and reports how many slots
 * follow, StoreSlot fills the parent's slot, and Push opens the new object as a frame on stack_,
 * so nesting needs no recursion. Ids, the root and library references are checked only once
 * MessageEnd is reached. Text and fixed-size primitives are kept as offsets into the source bytes,
 * which must outlive the graph.
 */
#include "shell/nrbf/NrbfDecoder.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tumbler::nrbf {

namespace {
constexpr std::uint32_t kMaxElements = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());

// These records each add an object with an id, so they may stand at the top level or in a slot.
// References, nulls and typed primitives are values only and are handled by ReadSlot before it
// asks here.
bool IsObjectRecord(RecordType t) {
    switch (t) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return true;
        default:
            return false;
    }
}
}  // namespace

// On success position is just past MessageEnd, so whatever follows in the same bytes can be read
// next. On failure position is unchanged and graph is empty, whatever it held before.
bool NrbfDecoder::Decode(std::string_view bytes, std::size_t& position, Graph& graph, std::string& error,
                         MemberTypeHint hint) {
    graph = Graph{};
    // Offsets into the bytes are kept in 32 bits.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        error = "the bytes exceed 4 GiB";
        return false;
    }
    graph.source = bytes;
    NrbfDecoder decoder(bytes, position, graph, hint);
    if (!decoder.Run()) {
        error = std::move(decoder.error_);
        graph = Graph{};
        return false;
    }
    position = decoder.in_.Position();
    return true;
}

// Keeps the first message only, so a caller further out cannot hide the precise cause. It returns
// false in every case, which lets callers write return Fail(...).
bool NrbfDecoder::Fail(std::string_view what) {
    if (error_.empty()) {
        error_ = std::string(what) + " (record at byte " + std::to_string(recordStart_) + ")";
    }
    return false;
}

bool NrbfDecoder::Run() {
    if (!ReadHeader())
        return false;
    while (true) {
        // Open objects come first: the bytes after an object's record are its slots until all are
        // filled, and only then can a top-level record or MessageEnd follow.
        if (!stack_.empty()) {
            if (!ReadSlot())
                return false;
            continue;
        }
        recordStart_ = in_.Position();
        std::uint8_t raw = 0;
        if (!in_.Byte(raw))
            return Fail("stream ends before its MessageEnd");
        const auto type = static_cast<RecordType>(raw);
        if (type == RecordType::MessageEnd)
            break;
        if (type == RecordType::BinaryLibrary) {
            if (!ReadLibrary())
                return false;
            continue;
        }
        if (!IsObjectRecord(type)) {
            return Fail("record type " + std::to_string(raw) + " cannot stand at the top level");
        }
        NewObject made;
        if (!ReadObjectRecord(type, made) || !Push(made))
            return false;
    }
    // This has to come before the root lookup: until it has run, the ids stand in stream order and
    // may repeat.
    if (!IndexIds())
        return false;
    if (graph_.Find(graph_.rootId) == nullptr) {
        return Fail("the root object " + std::to_string(graph_.rootId) + " is not in the stream");
    }
    return CheckLibraries();
}

bool NrbfDecoder::ReadHeader() {
    recordStart_ = in_.Position();
    std::uint8_t raw = 0;
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (!in_.Byte(raw))
        return Fail("empty stream");
    if (raw != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        return Fail("no SerializationHeaderRecord");
    }
    if (!in_.Int32(graph_.rootId) || !in_.Int32(headerId) || !in_.Int32(major) || !in_.Int32(minor)) {
        return Fail("truncated SerializationHeaderRecord");
    }
    if (major != 1 || minor != 0) {
        return Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    }
    return true;
}

// A class slot has a place reserved in graph_.values, starting at o.b. An array slot is kept as an
// index and value pair in a list made at the first element that is not null, so an array of 1000
// with one text at index 7 stores a single pair, and a missing index means null.
void NrbfDecoder::StoreSlot(const Frame& frame, const Value& value) {
    Object& o = graph_.objects[frame.object];
    if (!frame.array) {
        graph_.values[o.b + frame.next] = value;
        return;
    }
    if (value.kind == Value::Kind::Null)
        return;
    if (o.b == Object::kNone) {
        o.b = static_cast<std::uint32_t>(graph_.elementLists.size());
        graph_.elementLists.emplace_back();
    }
    graph_.elementLists[o.b].push_back({frame.next, value});
}

bool NrbfDecoder::ReadSlot() {
    // A copy of the frame as it was before this slot. Progress must be written through
    // stack_.back(); changing frame would have no effect.
    const Frame frame = stack_.back();
    if (frame.next == frame.count) {
        stack_.pop_back();
        return true;
    }
    recordStart_ = in_.Position();
    if (!frame.array) {
        const Object& o = graph_.objects[frame.object];
        const MemberInfo& member = graph_.metadata[o.a].members[frame.next];
        // A member declared primitive is written as bare value bytes with no record type in front,
        // so it must be handled before the type byte is read.
        if (member.type == BinaryType::Primitive) {
            Value v;
            if (!ReadPrimitive(member.primitive, v))
                return Fail("truncated primitive member value");
            StoreSlot(frame, v);
            ++stack_.back().next;
            return true;
        }
    }
    std::uint8_t raw = 0;
    if (!in_.Byte(raw))
        return Fail("stream ends inside an object");
    const auto type = static_cast<RecordType>(raw);
    switch (type) {
        case RecordType::BinaryLibrary:
            // The slot index stays put, so the next call reads the value for this same slot.
            return ReadLibrary();  // the value itself follows
        case RecordType::ObjectNull:
            ++stack_.back().next;
            return true;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            // ReadClass limits member counts by counting at least one byte per member value. A run
            // that stood for several members in a few bytes would break that count.
            if (!frame.array)
                return Fail("a run of nulls stands for a class member");
            std::int32_t count = 0;
            if (type == RecordType::ObjectNullMultiple256) {
                std::uint8_t small = 0;
                if (!in_.Byte(small))
                    return Fail("truncated null run");
                count = small;
            } else if (!in_.Int32(count)) {
                return Fail("truncated null run");
            }
            // Testing for less than 1 first makes the cast sound, and comparing with the slots
            // left avoids an addition that could overflow. With 10 slots and next at 4, a run of 6
            // fits and a run of 7 is refused.
            if (count < 1 || static_cast<std::uint32_t>(count) > frame.count - frame.next) {
                return Fail("a run of " + std::to_string(count) + " nulls does not fit the array");
            }
            stack_.back().next += static_cast<std::uint32_t>(count);
            return true;
        }
        case RecordType::MemberReference: {
            std::int32_t id = 0;
            if (!in_.Int32(id))
                return Fail("truncated MemberReference");
            // The target may come later in the stream, so the id is stored as it stands and not
            // looked up here.
            StoreSlot(frame, Value::Ref(id));
            ++stack_.back().next;
            return true;
        }
        case RecordType::MemberPrimitiveTyped: {
            PrimitiveType primitive{};
            Value v;
            if (!ReadPrimitiveKind(primitive))
                return false;
            if (!ReadPrimitive(primitive, v))
                return Fail("truncated MemberPrimitiveTyped");
            StoreSlot(frame, v);
            ++stack_.back().next;
            return true;
        }
        default:
            break;
    }
    if (!IsObjectRecord(type))
        return Fail("record type " + std::to_string(raw) + " cannot stand for a value");
    NewObject made;
    if (!ReadObjectRecord(type, made))
        return false;
    // The parent's slot is stored and counted before Push, because afterwards stack_.back() may be
    // the new object's frame.
    StoreSlot(frame, Value::Ref(made.id));
    ++stack_.back().next;
    return Push(made);
}

// Counts the class member values that open objects have yet to read. Array slots are left out
// because a run of nulls can cover many of them in a few bytes. If a class with 3 members is
// reading its first and that value is a new object, 3 - 1 = 2 values are still owed after it.
std::size_t NrbfDecoder::OwedMemberValues() const {
    std::size_t owed = 0;
    for (const Frame& frame : stack_) {
        if (!frame.array)
            owed += frame.count - frame.next;
    }
    // The innermost object's next value is the record being read now.
    if (!stack_.empty() && !stack_.back().array)
        --owed;
    return owed;
}

// Objects without slots to read, such as texts and empty arrays, get no frame. A parent whose last
// slot was just filled stays on the stack until its child is done, so it still counts towards the
// depth limit.
bool NrbfDecoder::Push(const NewObject& made) {
    if (made.slots == 0)
        return true;
    if (stack_.size() >= kMaxDepth)
        return Fail("objects nested too deep");
    stack_.push_back({made.index, 0, made.slots, made.array});
    return true;
}

// Gives the object the next index in graph_.objects and pairs it with its stream id. Slots refer
// to objects by id, frames by index. Repeated ids are not noticed here but in IndexIds.
bool NrbfDecoder::AddObject(const Object& object, NewObject& made) {
    const auto index = static_cast<std::uint32_t>(graph_.objects.size());
    graph_.ids.emplace_back(object.id, index);
    made.id = object.id;
    made.index = index;
    graph_.objects.push_back(object);
    return true;
}

// Sorting the ids once at the end costs less memory than a hash table kept while decoding.
bool NrbfDecoder::IndexIds() {
    auto& ids = graph_.ids;
    // Pairs sort by id first, so equal ids end up side by side and comparing neighbours finds
    // every repeat.
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first == ids[i - 1].first) {
            error_ = "object id " + std::to_string(ids[i].first) + " appears twice";
            return false;
        }
    }
    return true;
}

bool NrbfDecoder::ReadObjectRecord(RecordType type, NewObject& made) {
    switch (type) {
        case RecordType::BinaryObjectString:
            return ReadString(made);
        case RecordType::BinaryArray:
            return ReadBinaryArray(made);
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return ReadSingleArray(type, made);
        default:
            return ReadClass(type, made);
    }
}

bool NrbfDecoder::ReadString(NewObject& made) {
    Object o;
    o.kind = Object::Kind::String;
    std::string_view text;
    if (!in_.Int32(o.id) || !in_.LengthPrefixedString(text)) {
        return Fail("truncated BinaryObjectString, or its text is not UTF-8");
    }
    // For a text, a is the offset of its first byte and b its length in bytes. A text of 5 bytes
    // whose record starts at byte 17 has a type byte, a 4-byte id and a 1-byte length in front, so
    // a is 23.
    o.a = static_cast<std::uint32_t>(text.data() - graph_.source.data());
    o.b = static_cast<std::uint32_t>(text.size());
    return AddObject(o, made);
}

bool NrbfDecoder::ReadClass(RecordType type, NewObject& made) {
    Object o;
    o.kind = Object::Kind::Class;
    if (type == RecordType::ClassWithId) {
        std::int32_t metadataId = 0;
        if (!in_.Int32(o.id) || !in_.Int32(metadataId))
            return Fail("truncated ClassWithId");
        // Only records that spell out their members are entered in this map, so the id must be
        // that of such a record earlier in the stream, not of another ClassWithId.
        auto it = metadataById_.find(metadataId);
        if (it == metadataById_.end()) {
            return Fail("ClassWithId refers to unknown class metadata " + std::to_string(metadataId));
        }
        o.a = it->second;
    } else {
        ClassMetadata meta;
        if (!ReadClassInfo(meta, o.id))
            return false;
        const bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                           type == RecordType::ClassWithMembersAndTypes;
        if (typed && !ReadMemberTypes(meta))
            return false;
        // These records carry no member types, and a wrong type makes the slot reader misread the
        // bytes that follow. The caller's hint, if there is one, is therefore applied before any
        // member value is read.
        if (!typed && hint_ != nullptr) {
            for (MemberInfo& m : meta.members)
                hint_(meta.name, graph_.Name(m), m);
        }
        if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
            std::int32_t library = 0;
            if (!in_.Int32(library))
                return Fail("truncated class record");
            libraryUses_.push_back(library);
        }
        o.a = static_cast<std::uint32_t>(graph_.metadata.size());
        graph_.metadata.push_back(std::move(meta));
        // A later ClassWithId names this record's object id; a duplicate id fails at the end.
        metadataById_.emplace(o.id, o.a);
    }
    const std::size_t count = graph_.metadata[o.a].members.size();
    // Every member value takes at least one byte, and so does every value still owed to the objects
    // this one is nested in: a wide class nested in itself must not claim the same bytes again at
    // every level of nesting.
    if (count > in_.Remaining() || count + OwedMemberValues() > in_.Remaining())
        return Fail("more members than bytes left");
    // For a class object, a is the index of its metadata, which many objects may share, and b is
    // where its own block of values begins. The whole block is reserved now, so members stay
    // adjacent even when nested objects add their blocks before this one is filled.
    o.b = static_cast<std::uint32_t>(graph_.values.size());
    graph_.values.resize(graph_.values.size() + count);
    made.slots = static_cast<std::uint32_t>(count);
    made.array = false;
    return AddObject(o, made);
}

bool NrbfDecoder::ReadClassInfo(ClassMetadata& meta, std::int32_t& id) {
    std::int32_t count = 0;
    if (!in_.Int32(id) || !in_.LengthPrefixedString(meta.name) || !in_.Int32(count)) {
        return Fail("truncated ClassInfo, or its name is not UTF-8");
    }
    // Each member name takes at least its length byte, so a count above the bytes left cannot be
    // true. Checking before the resize keeps a few bytes from asking for a huge allocation.
    if (count < 0 || static_cast<std::size_t>(count) > in_.Remaining()) {
        return Fail("member count " + std::to_string(count) + " does not fit the stream");
    }
    meta.members.resize(static_cast<std::size_t>(count));
    for (MemberInfo& m : meta.members) {
        std::string_view name;
        // This is the offset of the name's length prefix, not of its first letter, so the length
        // can be read again from the source and need not be stored.
        m.nameAt = static_cast<std::uint32_t>(in_.Position());
        if (!in_.LengthPrefixedString(name))
            return Fail("truncated member name, or it is not UTF-8");
    }
    return true;
}

// Two passes, because the stream lists the type bytes of all members first and the extra details
// after them. For a primitive member followed by a string member that is two type bytes, then one
// byte for the primitive's kind.
bool NrbfDecoder::ReadMemberTypes(ClassMetadata& meta) {
    for (MemberInfo& m : meta.members) {
        std::uint8_t raw = 0;
        if (!in_.Byte(raw))
            return Fail("truncated MemberTypeInfo");
        if (raw > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            return Fail("unknown member type " + std::to_string(raw));
        }
        m.type = static_cast<BinaryType>(raw);
    }
    for (MemberInfo& m : meta.members) {
        if (!ReadAdditionalInfo(m.type, m.primitive))
            return false;
    }
    return true;
}

// Reads what follows a type byte, for class members and array elements alike. Class names are read
// only to step over them, while library ids are noted for CheckLibraries. Types that fall to the
// default have no further bytes here, so primitive keeps its value.
bool NrbfDecoder::ReadAdditionalInfo(BinaryType type, PrimitiveType& primitive) {
    std::string_view name;
    std::int32_t library = 0;
    switch (type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return ReadPrimitiveKind(primitive);
        case BinaryType::SystemClass:
            if (!in_.LengthPrefixedString(name))
                return Fail("truncated class name, or it is not UTF-8");
            return true;
        case BinaryType::Class:
            if (!in_.LengthPrefixedString(name) || !in_.Int32(library))
                return Fail("truncated ClassTypeInfo");
            libraryUses_.push_back(library);
            return true;
        default:
            return true;
    }
}

bool NrbfDecoder::ReadPrimitiveKind(PrimitiveType& primitive) {
    std::uint8_t raw = 0;
    if (!in_.Byte(raw))
        return Fail("truncated primitive type");
    // Checked before the cast, so the rest of the decoder meets only kinds that can have a value
    // in the stream.
    if (!IsValuePrimitive(raw))
        return Fail("primitive type " + std::to_string(raw) + " cannot carry a value");
    primitive = static_cast<PrimitiveType>(raw);
    return true;
}

bool NrbfDecoder::ReadLibrary() {
    std::int32_t id = 0;
    std::string_view name;
    if (!in_.Int32(id) || !in_.LengthPrefixedString(name)) {
        return Fail("truncated BinaryLibrary, or its name is not UTF-8");
    }
    // Only the id is kept, as the name plays no part in decoding. insert reports false for an id
    // already present.
    if (!libraries_.insert(id).second)
        return Fail("library id " + std::to_string(id) + " appears twice");
    return true;
}

// Runs after the last record, so a library may be defined later in the stream than the class that
// uses it.
bool NrbfDecoder::CheckLibraries() {
    for (std::int32_t id : libraryUses_) {
        if (libraries_.count(id) == 0)
            return Fail("library id " + std::to_string(id) + " is never defined");
    }
    return true;
}

bool NrbfDecoder::ReadBinaryArray(NewObject& made) {
    Object o;
    std::uint8_t shape = 0;
    std::int32_t rank = 0;
    if (!in_.Int32(o.id) || !in_.Byte(shape) || !in_.Int32(rank))
        return Fail("truncated BinaryArray");
    if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
        return Fail("unknown array shape " + std::to_string(shape));
    }
    // Every dimension has a 4-byte length, so the rank cannot exceed a quarter of the bytes left.
    // This also bounds the loop below and the size of the lower bounds skipped after it.
    if (rank < 1 || static_cast<std::size_t>(rank) > in_.Remaining() / 4) {
        return Fail("array rank " + std::to_string(rank) + " does not fit the stream");
    }
    std::uint64_t total = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
        std::int32_t length = 0;
        if (!in_.Int32(length))
            return Fail("truncated array lengths");
        if (length < 0)
            return Fail("negative array length " + std::to_string(length));
        // The limit is tested after each factor, so both operands are below 2^31 and the product
        // fits 64 bits. Lengths 3 and 4 give 12 slots; 65536 and 32768 give 2^31, one too many.
        total *= static_cast<std::uint64_t>(length);
        if (total > kMaxElements)
            return Fail("array holds more than 2^31-1 elements");
    }
    const auto arrayShape = static_cast<BinaryArrayType>(shape);
    if (arrayShape == BinaryArrayType::SingleOffset || arrayShape == BinaryArrayType::JaggedOffset ||
        arrayShape == BinaryArrayType::RectangularOffset) {
        // Lower bounds are stepped over and not kept, so elements are numbered from 0 whatever
        // bounds the stream gives.
        if (!in_.Skip(4 * static_cast<std::size_t>(rank)))
            return Fail("truncated array lower bounds");
    }
    std::uint8_t rawType = 0;
    if (!in_.Byte(rawType))
        return Fail("truncated array element type");
    if (rawType > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
        return Fail("unknown array element type " + std::to_string(rawType));
    }
    const auto elementType = static_cast<BinaryType>(rawType);
    PrimitiveType primitive = PrimitiveType::None;
    if (!ReadAdditionalInfo(elementType, primitive))
        return false;
    o.singleDimension = rank == 1;
    o.a = static_cast<std::uint32_t>(total);
    // Primitive elements follow as bare values, so they are skipped at once and only their number
    // is kept. No slots are reported, and Push opens no frame.
    if (elementType == BinaryType::Primitive) {
        o.kind = Object::Kind::PrimitiveArray;
        if (!SkipPrimitives(primitive, o.a))
            return false;
        return AddObject(o, made);
    }
    o.kind = Object::Kind::ObjectArray;
    made.slots = o.a;
    made.array = true;
    return AddObject(o, made);
}

bool NrbfDecoder::ReadSingleArray(RecordType type, NewObject& made) {
    Object o;
    std::int32_t length = 0;
    if (!in_.Int32(o.id) || !in_.Int32(length))
        return Fail("truncated array record");
    if (length < 0)
        return Fail("negative array length " + std::to_string(length));
    o.a = static_cast<std::uint32_t>(length);
    if (type == RecordType::ArraySinglePrimitive) {
        PrimitiveType primitive{};
        if (!ReadPrimitiveKind(primitive) || !SkipPrimitives(primitive, o.a))
            return false;
        o.kind = Object::Kind::PrimitiveArray;
        return AddObject(o, made);
    }
    // The length is not compared with the bytes left, since null runs let a short stream fill a
    // long array. That is affordable because StoreSlot spends memory only on elements that are not
    // null.
    o.kind = Object::Kind::ObjectArray;
    made.slots = o.a;
    made.array = true;
    return AddObject(o, made);
}

bool NrbfDecoder::ReadPrimitive(PrimitiveType type, Value& value) {
    const int size = FixedSizeOf(type);
    if (size > 0) {
        std::string_view raw;
        if (!in_.Bytes(static_cast<std::size_t>(size), raw))
            return false;
        // The bytes are not interpreted here: the value records its kind and offset.
        value = Value::Prim(type, static_cast<std::uint32_t>(raw.data() - graph_.source.data()));
        return true;
    }
    // Char and Decimal are kept as their kind only; no save file uses their values.
    std::string_view text;
    if (type == PrimitiveType::Char) {
        if (!in_.Utf8Char())
            return false;
    } else if (type == PrimitiveType::Decimal) {
        if (!in_.LengthPrefixedString(text))
            return false;
    } else {
        return false;
    }
    // These kinds vary in length, so they are still read through in full to find where the next
    // value starts. The 0 is a filler, not an offset to read from.
    value = Value::Prim(type, 0);
    return true;
}

bool NrbfDecoder::SkipPrimitives(PrimitiveType type, std::uint32_t count) {
    const int size = FixedSizeOf(type);
    if (size > 0) {
        // Multiplied in 64 bits: 600,000,000 elements of 8 bytes are 4,800,000,000 bytes, which 32
        // bits would wrap to 505,032,704 and might let pass.
        const std::uint64_t bytes = static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(size);
        if (bytes > in_.Remaining() || !in_.Skip(static_cast<std::size_t>(bytes))) {
            return Fail("primitive array longer than the bytes left");
        }
        return true;
    }
    // Elements without a fixed size still take at least one byte each, so an impossible count is
    // refused before the loop starts.
    if (count > in_.Remaining())
        return Fail("primitive array longer than the bytes left");
    for (std::uint32_t i = 0; i < count; ++i) {
        Value ignored;
        if (!ReadPrimitive(type, ignored))
            return Fail("truncated or malformed primitive array element");
    }
    return true;
}

}  // namespace tumbler::nrbf
