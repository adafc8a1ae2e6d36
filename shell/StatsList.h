#pragma once
// One named list of integer statistics ("all", "session", "game", ...). Ids are compared exactly;
// the first cell of an id is its cell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/IntCell.h"

namespace tumbler {

class Log;

class StatsList {
public:
    std::string ListId;
    std::vector<IntCell> stats;

    StatsList() = default;
    explicit StatsList(std::string listId) : ListId(std::move(listId)) {}

    // Grows the statistic by value, wrapping like 32-bit two's complement; a new one starts at value.
    void Add(std::string_view id, std::int32_t value);
    std::int32_t Get(std::string_view id) const;
    // With onlyIfHigher an existing statistic changes only to a strictly higher value.
    void Set(std::string_view id, std::int32_t value, bool onlyIfHigher = false);
    // Zeroes the statistic but keeps its cell.
    void ResetStat(std::string_view id);
    void Reset() { stats.clear(); }
    void PrintOut(Log& log) const;

    bool operator==(const StatsList&) const = default;

private:
    IntCell* Find(std::string_view id);
    const IntCell* Find(std::string_view id) const;
};

}  // namespace tumbler
