#pragma once
// Reads generic lists of records out of a decoded graph: finds the list object, checks that it is
// the framework's List`1 of the expected class (from any library, in any version), and yields the
// first _size items of its _items array. Every reference is looked up, every kind checked, and the
// data it makes is held to a budget, so shared or cyclic objects cannot blow it up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/nrbf/NrbfGraph.h"

namespace tumbler::nrbf {

class NrbfListReader {
public:
    // budget: bytes of texts and records the reader may make in all. A measuring reader charges the
    // budget as the real one would but makes no texts, and its caller keeps nothing: a stream is
    // measured whole before any of its data is made, so one that would not fit costs nothing.
    NrbfListReader(const Graph& graph, std::size_t budget, bool measuring = false)
        : graph_(graph), budget_(budget), measuring_(measuring) {}

    bool Measuring() const { return measuring_; }

    Value Root() const { return Value::Ref(graph_.rootId); }
    // The list the value refers to, when it is a List`1 of className. A null value is refused too.
    const Object* List(const Value& value, std::string_view className);
    // The non-null items among the first _size of the list's _items, each an object of className.
    bool Items(const Object& list, std::string_view className, std::vector<const Object*>& items);
    // A member that holds a text or null.
    bool Text(const Object& object, std::string_view member, std::optional<std::string>& out);
    bool Int32(const Object& object, std::string_view member, std::int32_t& out);
    // The value of a member, or null (and the reader fails) when the class has no such member.
    const Value* Member(const Object& object, std::string_view member);

    bool Fail(std::string what);
    const std::string& Error() const { return error_; }

    // "IntCell" matches IntCell in the global namespace, in any namespace and nested in a class.
    static bool IsClassNamed(std::string_view typeName, std::string_view className);
    // System.Collections.Generic.List`1[[<className>, <any library>]].
    static bool IsListOf(std::string_view typeName, std::string_view className);

private:
    const Object* Resolve(const Value& value) const;
    bool Charge(std::size_t bytes);

    const Graph& graph_;
    std::size_t budget_;
    bool measuring_;
    std::string error_;
};

}  // namespace tumbler::nrbf
