#pragma once
// The type and library names our save streams carry. They are what a standard reader binds to
// classes, so they are part of the file format: change them and old files name other types.

#include <string>
#include <string_view>

namespace tumbler {

struct SaveTypeNames {
    // The library of our own record types, as a .NET assembly's display name.
    static constexpr std::string_view kLibrary =
        "Tumbler, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view kIntCell = "IntCell";
    static constexpr std::string_view kStringCell = "StringCell";
    static constexpr std::string_view kStatsList = "StatsList";

    // The framework's generic list instantiated on one of our classes, written as .NET writes it.
    static std::string ListOf(std::string_view cellClass) {
        std::string name = "System.Collections.Generic.List`1[[";
        name += cellClass;
        name += ", ";
        name += kLibrary;
        name += "]]";
        return name;
    }
    static std::string ArrayOf(std::string_view cellClass) { return std::string(cellClass) + "[]"; }
};

}  // namespace tumbler
