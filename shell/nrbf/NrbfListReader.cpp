/*
 * Looks up and checks objects in a decoded graph, handing out pointers into it, copied texts and
 * integers. A caller usually passes a value to List, the list to Items, and each item to Text or
 * Int32, which find their values through Member. Items and Text draw on one budget that is never
 * refilled, so it bounds the whole read and not a single list. The first failure is kept as the
 * error. The graph must stay unchanged while the returned pointers are in use.
 */
#include "shell/nrbf/NrbfListReader.h"

namespace tumbler::nrbf {

namespace {
// What one record costs against the budget, on top of its texts.
constexpr std::size_t kRecordCost = 64;
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
}  // namespace

bool NrbfListReader::IsClassNamed(std::string_view typeName, std::string_view className) {
    if (typeName == className)
        return true;
    if (typeName.size() <= className.size() || !typeName.ends_with(className))
        return false;
    // The strict size test above guarantees a character before the suffix, so this index cannot
    // wrap. For IntCell, "Game.IntCell" has '.' there and matches, while "BigIntCell" has 'g' and
    // does not.
    const char before = typeName[typeName.size() - className.size() - 1];
    return before == '.' || before == '+';
}

bool NrbfListReader::IsListOf(std::string_view typeName, std::string_view className) {
    if (!typeName.starts_with(kListPrefix) || !typeName.ends_with("]]"))
        return false;
    std::string_view argument = typeName.substr(kListPrefix.size());
    // The class name ends at the comma before its library, or at the bracket when no library is
    // given: "Game.IntCell, Lib]]" is cut to "Game.IntCell".
    const std::size_t end = argument.find_first_of(",]");
    if (end == std::string_view::npos)
        return false;
    argument = argument.substr(0, end);
    while (!argument.empty() && argument.back() == ' ')
        argument.remove_suffix(1);
    return IsClassNamed(argument, className);
}

bool NrbfListReader::Fail(std::string what) {
    // Only the first message is kept, as it is the closest to the cause. Returning false lets
    // callers fail and return in one statement.
    if (error_.empty())
        error_ = std::move(what);
    return false;
}

bool NrbfListReader::Charge(std::size_t bytes) {
    // Comparing before subtracting keeps the unsigned budget from wrapping. With 100 bytes left,
    // one record of 64 leaves 36 and the next is refused.
    if (bytes > budget_)
        return Fail("the stream expands into more data than its size allows");
    budget_ -= bytes;
    return true;
}

// Null, primitives and unknown ids all give nullptr, so callers look at value.kind to word the
// error.
const Object* NrbfListReader::Resolve(const Value& value) const {
    if (value.kind != Value::Kind::Reference)
        return nullptr;
    return graph_.Find(value.Id());
}

const Value* NrbfListReader::Member(const Object& object, std::string_view member) {
    if (object.kind != Object::Kind::Class) {
        Fail("object " + std::to_string(object.id) + " is not a class");
        return nullptr;
    }
    const ClassMetadata& meta = graph_.MetadataOf(object);
    for (std::size_t i = 0; i < meta.members.size(); ++i) {
        // Member values are stored in the order of the metadata, so one index serves both. The
        // span is a temporary, but the address points into the graph's own value table and
        // outlives it.
        if (graph_.Name(meta.members[i]) == member)
            return &graph_.Members(object)[i];
    }
    Fail(std::string(meta.name) + " has no member " + std::string(member));
    return nullptr;
}

const Object* NrbfListReader::List(const Value& value, std::string_view className) {
    const Object* list = Resolve(value);
    if (list == nullptr) {
        Fail(value.kind == Value::Kind::Reference
                 ? "reference to an unknown object " + std::to_string(value.Id())
                 : "no list where a list of " + std::string(className) + " belongs");
        return nullptr;
    }
    if (list->kind != Object::Kind::Class || !IsListOf(graph_.MetadataOf(*list).name, className)) {
        Fail("the object " + std::to_string(list->id) + " is not a list of " + std::string(className));
        return nullptr;
    }
    return list;
}

bool NrbfListReader::Items(const Object& list, std::string_view className,
                           std::vector<const Object*>& items) {
    items.clear();
    const Value* itemsValue = Member(list, "_items");
    if (itemsValue == nullptr)
        return false;
    std::int32_t size = 0;
    if (!Int32(list, "_size", size))
        return false;
    // A list without an array is accepted only when it is empty; items then stays empty.
    if (itemsValue->kind == Value::Kind::Null) {
        return size == 0 || Fail("a list of " + std::to_string(size) + " items has no array");
    }
    const Object* array = Resolve(*itemsValue);
    if (array == nullptr || array->kind != Object::Kind::ObjectArray || !array->singleDimension) {
        return Fail("the _items of list " + std::to_string(list.id) + " is not an array of objects");
    }
    // The sign is tested first, because the cast would turn -1 into 4294967295. The array may be
    // longer than _size, since a list keeps spare capacity.
    if (size < 0 || static_cast<std::uint32_t>(size) > graph_.Length(*array)) {
        return Fail("_size " + std::to_string(size) + " does not fit an array of " +
                    std::to_string(graph_.Length(*array)));
    }
    // Elements are in index order and leave out nulls, so the first index past _size ends the
    // walk. With _size 3 and elements at 0, 2 and 3, two items come out and their positions are
    // lost.
    for (const ArrayElement& e : graph_.Elements(*array)) {
        if (e.index >= static_cast<std::uint32_t>(size))
            break;
        const Object* item = Resolve(e.value);
        if (item == nullptr || item->kind != Object::Kind::Class ||
            !IsClassNamed(graph_.MetadataOf(*item).name, className)) {
            return Fail("item " + std::to_string(e.index) + " of list " + std::to_string(list.id) +
                        " is not an object of class " + std::string(className));
        }
        // The charge is for each appearance, not each distinct object: one object listed 1000
        // times costs 64000 bytes. On failure, items keeps what was gathered so far.
        if (!Charge(kRecordCost))
            return false;
        items.push_back(item);
    }
    return true;
}

bool NrbfListReader::Text(const Object& object, std::string_view member, std::optional<std::string>& out) {
    const Value* v = Member(object, member);
    if (v == nullptr)
        return false;
    if (v->kind == Value::Kind::Null) {
        out.reset();
        return true;
    }
    const Object* text = Resolve(*v);
    if (text == nullptr && v->kind == Value::Kind::Reference) {
        return Fail("member " + std::string(member) + " of object " + std::to_string(object.id) +
                    " refers to an unknown object " + std::to_string(v->Id()));
    }
    if (text == nullptr || text->kind != Object::Kind::String) {
        return Fail("member " + std::string(member) + " of object " + std::to_string(object.id) +
                    " is not a text");
    }
    const std::string_view chars = graph_.Text(*text);
    // Paid before the copy, and also when measuring, so both kinds of reader reach the same
    // verdict.
    if (!Charge(kRecordCost + chars.size()))
        return false;
    // Measuring still leaves a value in out, an empty text, so the caller can tell a present text
    // from null.
    if (measuring_)
        out.emplace();
    else
        out.emplace(chars);
    return true;
}

bool NrbfListReader::Int32(const Object& object, std::string_view member, std::int32_t& out) {
    const Value* v = Member(object, member);
    if (v == nullptr)
        return false;
    // Narrower and wider integers are refused, not converted.
    if (v->kind != Value::Kind::Primitive || v->primitive != PrimitiveType::Int32) {
        return Fail("member " + std::string(member) + " of object " + std::to_string(object.id) +
                    " is not an Int32");
    }
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(graph_.Bits(*v)));
    return true;
}

}  // namespace tumbler::nrbf
