/*
 * Turns the three kinds of save list into .NET binary-format object streams and back. Writing goes
 * through AppendListStream, where records are scheduled under an id and referred to by it, so the
 * data they capture must live until the writer finishes. Reading goes through ReadStream, which
 * decodes an object graph and runs one callback over it twice, first to measure and then to fill.
 * The caller's vector and position change only when all of that succeeds.
 */
#include "shell/SaveStreamCodec.h"

#include <cstdint>
#include <optional>

#include "shell/SaveTypeNames.h"
#include "shell/nrbf/NrbfDecoder.h"
#include "shell/nrbf/NrbfListReader.h"
#include "shell/nrbf/NrbfStreamWriter.h"

namespace tumbler {

using nrbf::BinaryType;
using nrbf::ClassLayout;
using nrbf::Graph;
using nrbf::NrbfListReader;
using nrbf::NrbfStreamWriter;
using nrbf::Object;
using nrbf::PrimitiveType;

namespace {

// The member order here is the order in which WriteList writes the values; the two must change
// together, since values follow the record without names of their own.
ClassLayout ListLayout(std::string_view cellClass) {
    return {SaveTypeNames::ListOf(cellClass),
            true,
            {{"_items", BinaryType::Class, PrimitiveType::None, SaveTypeNames::ArrayOf(cellClass)},
             {"_size", BinaryType::Primitive, PrimitiveType::Int32, {}},
             {"_version", BinaryType::Primitive, PrimitiveType::Int32, {}}}};
}

// Built on first use and kept for the program's life, so scheduled writers can hold a reference to
// the layout.
const ClassLayout& IntCellListLayout() {
    static const ClassLayout layout = ListLayout(SaveTypeNames::kIntCell);
    return layout;
}
const ClassLayout& StringCellListLayout() {
    static const ClassLayout layout = ListLayout(SaveTypeNames::kStringCell);
    return layout;
}
const ClassLayout& StatsListListLayout() {
    static const ClassLayout layout = ListLayout(SaveTypeNames::kStatsList);
    return layout;
}
// Id, then Value: WriteIntCell must write them in this order and with these types.
const ClassLayout& IntCellLayout() {
    static const ClassLayout layout{std::string(SaveTypeNames::kIntCell),
                                    false,
                                    {{"Id", BinaryType::String, PrimitiveType::None, {}},
                                     {"Value", BinaryType::Primitive, PrimitiveType::Int32, {}}}};
    return layout;
}
const ClassLayout& StringCellLayout() {
    static const ClassLayout layout{std::string(SaveTypeNames::kStringCell),
                                    false,
                                    {{"Id", BinaryType::String, PrimitiveType::None, {}},
                                     {"Value", BinaryType::String, PrimitiveType::None, {}}}};
    return layout;
}
// The stats member is a framework List of IntCell, not an array, so WriteStatsList writes a
// reference to a list record that has its own _items array.
const ClassLayout& StatsListLayout() {
    static const ClassLayout layout{std::string(SaveTypeNames::kStatsList),
                                    false,
                                    {{"ListId", BinaryType::String, PrimitiveType::None, {}},
                                     {"stats", BinaryType::SystemClass, PrimitiveType::None,
                                      SaveTypeNames::ListOf(SaveTypeNames::kIntCell)}}};
    return layout;
}

// The array length .NET's List<T> has after count additions: none while empty, then 4, doubling.
std::int32_t CapacityFor(std::int32_t count) {
    if (count == 0)
        return 0;
    // Five items give 4, then 8; four stay at 4. Counted in 64 bits because doubling for a count
    // above 2^30 reaches 2^31, which no Int32 holds; the exact count is used then.
    std::int64_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return capacity > INT32_MAX ? count : static_cast<std::int32_t>(capacity);
}

// A List<T> object: its record, then _items (a reference to the array, which is queued), _size and
// _version. A list that never held an item shares the one empty array of its type, as in .NET.
template <class T, class WriteItem>
void WriteList(NrbfStreamWriter& w, std::int32_t id, const ClassLayout& layout, std::string_view cellClass,
               const std::vector<T>& items, WriteItem writeItem) {
    // For five items this writes the list record, a reference to an array of 8 slots, _size 5 and
    // _version 5; the array itself later holds five references and three nulls.
    w.ClassRecord(id, layout);
    const auto count = static_cast<std::int32_t>(items.size());
    std::int32_t arrayId = 0;
    if (count == 0) {
        // Shared by array type: several StatsLists without stats in one stream all refer to the
        // same empty array.
        arrayId = w.Shared(SaveTypeNames::ArrayOf(cellClass),
                           [&w, cellClass](std::int32_t aid) { w.ClassArray(aid, 0, cellClass); });
    } else {
        // The callback may run after WriteList has returned, so the parameters passed by value are
        // copied into it. The items are held by reference and must not change or move before the
        // writer finishes.
        arrayId = w.Schedule([&w, &items, cellClass, writeItem, count](std::int32_t aid) {
            const std::int32_t capacity = CapacityFor(count);
            w.ClassArray(aid, capacity, cellClass);
            for (const T& item : items) {
                // Each item becomes a record of its own, and the array holds only a reference to
                // it.
                w.Reference(
                    w.Schedule([&w, &item, writeItem](std::int32_t cid) { writeItem(w, cid, item); }));
            }
            // References and nulls together must fill exactly the declared capacity, or a reader
            // would take what follows for array elements. A full array, such as one of 4 items,
            // needs no nulls.
            w.Nulls(capacity - count);
        });
    }
    w.Reference(arrayId);
    w.Int32(count);
    // A list filled by count additions has been modified count times.
    w.Int32(count);
}

void WriteIntCell(NrbfStreamWriter& w, std::int32_t id, const IntCell& cell) {
    w.ClassRecord(id, IntCellLayout());
    w.Text(cell.Id);
    w.Int32(cell.Value);
}

// A null Value is written as null and not as an empty string, and ReadStringCells keeps that
// difference.
void WriteStringCell(NrbfStreamWriter& w, std::int32_t id, const StringCell& cell) {
    w.ClassRecord(id, StringCellLayout());
    w.Text(cell.Id);
    w.NullableText(cell.Value);
}

void WriteStatsList(NrbfStreamWriter& w, std::int32_t id, const StatsList& list) {
    w.ClassRecord(id, StatsListLayout());
    w.Text(list.ListId);
    w.Reference(w.Schedule([&w, &list](std::int32_t lid) {
        WriteList(w, lid, IntCellListLayout(), SaveTypeNames::kIntCell, list.stats, WriteIntCell);
    }));
}

// Appends one complete stream with a writer of its own, so ids are not shared between streams and
// several can stand one after another in out. Capturing everything by reference works because
// Finish is called before the parameters go out of scope.
template <class T, class WriteItem>
void AppendListStream(std::string& out, const ClassLayout& layout, std::string_view cellClass,
                      const std::vector<T>& items, WriteItem writeItem) {
    NrbfStreamWriter w(out, SaveTypeNames::kLibrary);
    const std::int32_t root =
        w.Schedule([&](std::int32_t id) { WriteList(w, id, layout, cellClass, items, writeItem); });
    w.Finish(root);
}

// What the framework knows of our classes by reflection when a writer leaves the member types out:
// the integers are raw Int32 values; everything else is a record.
void KnownMemberTypes(std::string_view className, std::string_view name, nrbf::MemberInfo& member) {
    const bool list = className.starts_with("System.Collections.Generic.List`1[[");
    const bool cell = NrbfListReader::IsClassNamed(className, SaveTypeNames::kIntCell);
    if ((list && (name == "_size" || name == "_version")) || (cell && name == "Value")) {
        member.type = BinaryType::Primitive;
        member.primitive = PrimitiveType::Int32;
    }
}

// Decodes one stream and hands a list reader over its graph to read; commits position only when
// both succeed.
template <class Read>
bool ReadStream(std::string_view bytes, std::size_t& position, std::string& error, Read read) {
    // Decoding advances end, a copy, so a failure leaves position at the start of this stream.
    Graph graph;
    std::size_t end = position;
    if (!nrbf::NrbfDecoder::Decode(bytes, end, graph, error, KnownMemberTypes))
        return false;
    // Allowed memory grows with the bytes this stream took. A limit is needed because many
    // references can name one object, so a short stream can describe lists far larger than itself.
    const std::size_t budget =
        (end - position) * SaveStreamCodec::kExpansionLimit + SaveStreamCodec::kExpansionAllowance;
    // Measured first, so that a stream whose lists would not fit is refused before they are made.
    NrbfListReader measure(graph, budget, true);
    // The callback runs twice over the same graph, so it must make the same checks both times and
    // store items only when the reader is not measuring.
    if (!read(measure)) {
        error = measure.Error();
        return false;
    }
    // A new reader starts with the whole budget again; what the measuring pass used is not charged
    // twice.
    NrbfListReader reader(graph, budget);
    if (!read(reader)) {
        error = reader.Error();
        return false;
    }
    position = end;
    return true;
}

// Reads a list from any value of the graph, so it serves both the root of an IntCell stream and
// the stats inside a StatsList. A null Id becomes an empty string.
bool ReadIntCellList(NrbfListReader& r, const nrbf::Value& listValue, std::vector<IntCell>& out) {
    const Object* list = r.List(listValue, SaveTypeNames::kIntCell);
    std::vector<const Object*> items;
    if (list == nullptr || !r.Items(*list, SaveTypeNames::kIntCell, items))
        return false;
    out.clear();
    if (!r.Measuring())
        out.reserve(items.size());
    for (const Object* item : items) {
        std::optional<std::string> id;
        std::int32_t value = 0;
        if (!r.Text(*item, "Id", id) || !r.Int32(*item, "Value", value))
            return false;
        if (!r.Measuring())
            out.emplace_back(std::move(id).value_or(std::string()), value);
    }
    return true;
}

}  // namespace

void SaveStreamCodec::AppendIntCells(std::string& out, const std::vector<IntCell>& cells) {
    AppendListStream(out, IntCellListLayout(), SaveTypeNames::kIntCell, cells, WriteIntCell);
}

void SaveStreamCodec::AppendStringCells(std::string& out, const std::vector<StringCell>& cells) {
    AppendListStream(out, StringCellListLayout(), SaveTypeNames::kStringCell, cells, WriteStringCell);
}

void SaveStreamCodec::AppendStatsLists(std::string& out, const std::vector<StatsList>& lists) {
    AppendListStream(out, StatsListListLayout(), SaveTypeNames::kStatsList, lists, WriteStatsList);
}

bool SaveStreamCodec::ReadIntCells(std::string_view bytes, std::size_t& position, std::vector<IntCell>& out,
                                   std::string& error) {
    std::vector<IntCell> cells;
    // Filled in a local vector and moved out at the end, so a stream that fails halfway leaves the
    // caller's list as it was. On success position stands after this stream, ready for the next
    // one.
    if (!ReadStream(bytes, position, error,
                    [&](NrbfListReader& r) { return ReadIntCellList(r, r.Root(), cells); })) {
        return false;
    }
    out = std::move(cells);
    return true;
}

bool SaveStreamCodec::ReadStringCells(std::string_view bytes, std::size_t& position,
                                      std::vector<StringCell>& out, std::string& error) {
    std::vector<StringCell> cells;
    auto read = [&](NrbfListReader& r) {
        const Object* list = r.List(r.Root(), SaveTypeNames::kStringCell);
        std::vector<const Object*> items;
        if (list == nullptr || !r.Items(*list, SaveTypeNames::kStringCell, items))
            return false;
        if (!r.Measuring())
            cells.reserve(items.size());
        for (const Object* item : items) {
            std::optional<std::string> id;
            std::optional<std::string> value;
            if (!r.Text(*item, "Id", id) || !r.Text(*item, "Value", value))
                return false;
            // A null Id becomes empty, but Value stays optional, so a cell without a value
            // survives being saved and loaded.
            if (!r.Measuring())
                cells.emplace_back(std::move(id).value_or(std::string()), std::move(value));
        }
        return true;
    };
    if (!ReadStream(bytes, position, error, read))
        return false;
    out = std::move(cells);
    return true;
}

bool SaveStreamCodec::ReadStatsLists(std::string_view bytes, std::size_t& position,
                                     std::vector<StatsList>& out, std::string& error) {
    std::vector<StatsList> lists;
    auto read = [&](NrbfListReader& r) {
        const Object* root = r.List(r.Root(), SaveTypeNames::kStatsList);
        std::vector<const Object*> items;
        if (root == nullptr || !r.Items(*root, SaveTypeNames::kStatsList, items))
            return false;
        if (!r.Measuring())
            lists.reserve(items.size());
        for (const Object* item : items) {
            std::optional<std::string> listId;
            if (!r.Text(*item, "ListId", listId))
                return false;
            // Made in the measuring pass too, where it stays without stats and is dropped at the
            // end of the loop.
            StatsList list(std::move(listId).value_or(std::string()));
            // A record without a stats member is refused, unlike one whose stats member is null.
            const nrbf::Value* stats = r.Member(*item, "stats");
            if (stats == nullptr)
                return false;
            // A list whose stats were never made reads as empty, as a fresh StatsList is.
            if (stats->kind != nrbf::Value::Kind::Null && !ReadIntCellList(r, *stats, list.stats))
                return false;
            if (!r.Measuring())
                lists.push_back(std::move(list));
        }
        return true;
    };
    // The nested stats lists are read through the same reader as the outer list, so one budget
    // covers the whole stream and not each list separately.
    if (!ReadStream(bytes, position, error, read))
        return false;
    out = std::move(lists);
    return true;
}

}  // namespace tumbler
