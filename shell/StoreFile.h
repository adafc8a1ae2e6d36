#pragma once
// How the save store and the statistics store replace their file: nothing in a folder that cannot
// be locked, a file that did not load kept aside once before it is written over, then one atomic
// replace, so a crash mid-write leaves the previous file, never a torn one. Another copy of the
// game may write the same file: a store merges its own changes into what is on disk (MergeCells)
// under the folder's lock first.

#include <string>
#include <string_view>
#include <vector>

namespace tumbler {

class Storage;

// A store's file that did not decode is renamed with this suffix, the newest kept, before the first
// write replaces it.
inline constexpr std::string_view kDamagedSuffix = ".damaged";

// damaged is the store's own flag that its file did not load; cleared once the file is kept. True
// when the file now holds bytes.
bool ReplaceStoreFile(Storage& files, const std::string& path, std::string_view fileName, bool& damaged,
                      const std::string& bytes);

// This copy's own changes, key by key, applied over the cells on disk: a key whose cell differs
// between base (what this copy last read or wrote) and mine (what it holds now) takes mine's cell,
// or goes when mine has none; every other key keeps the disk's cell. The disk's order, then the new
// keys in mine's order. The first cell of a key is its cell.
template <class Cell>
std::vector<Cell> MergeCells(const std::vector<Cell>& disk, const std::vector<Cell>& base,
                             const std::vector<Cell>& mine) {
    auto find = [](const std::vector<Cell>& cells, const std::string& id) -> const Cell* {
        for (const Cell& c : cells) {
            if (c.Id == id)
                return &c;
        }
        return nullptr;
    };
    auto changed = [&](const std::string& id) {
        const Cell* before = find(base, id);
        const Cell* now = find(mine, id);
        return (before == nullptr) != (now == nullptr) || (before != nullptr && !(*before == *now));
    };
    std::vector<Cell> merged;
    merged.reserve(disk.size() + mine.size());
    for (const Cell& d : disk) {
        if (find(merged, d.Id) != nullptr)
            continue;
        if (!changed(d.Id)) {
            merged.push_back(d);
        } else if (const Cell* now = find(mine, d.Id)) {
            merged.push_back(*now);
        }
    }
    for (const Cell& m : mine) {
        if (find(merged, m.Id) == nullptr && find(disk, m.Id) == nullptr && changed(m.Id))
            merged.push_back(m);
    }
    return merged;
}

}  // namespace tumbler
