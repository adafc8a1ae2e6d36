/*
 * Keeps integer counters in an unsorted vector that Find scans from the front, so a lookup costs
 * time in proportion to the list. Add and Set append a cell when Find returns null; Get answers 0
 * and ResetStat does nothing then, so neither creates a cell.
 */
#include "shell/StatsList.h"

#include "platform/Log.h"
#include "shell/WrappingAdd.h"

namespace tumbler {

// The pointer leads into stats, so it must be used before anything is appended or cleared.
IntCell* StatsList::Find(std::string_view id) {
    for (IntCell& c : stats) {
        if (c.Id == id)
            return &c;
    }
    return nullptr;
}

const IntCell* StatsList::Find(std::string_view id) const {
    for (const IntCell& c : stats) {
        if (c.Id == id)
            return &c;
    }
    return nullptr;
}

void StatsList::Add(std::string_view id, std::int32_t value) {
    if (IntCell* c = Find(id)) {
        c->Value = WrappingAdd(c->Value, value);
    } else {
        stats.emplace_back(std::string(id), value);
    }
}

std::int32_t StatsList::Get(std::string_view id) const {
    const IntCell* c = Find(id);
    return c ? c->Value : 0;
}

void StatsList::Set(std::string_view id, std::int32_t value, bool onlyIfHigher) {
    if (IntCell* c = Find(id)) {
        if (!onlyIfHigher || c->Value < value)
            c->Value = value;
    } else {
        stats.emplace_back(std::string(id), value);
    }
}

void StatsList::ResetStat(std::string_view id) {
    if (IntCell* c = Find(id))
        c->Value = 0;
}

void StatsList::PrintOut(Log& log) const {
    log.Write("Contents of StatsList: " + ListId);
    for (const IntCell& c : stats)
        log.Write(c.Id + ": " + std::to_string(c.Value));
}

}  // namespace tumbler
