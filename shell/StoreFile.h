#pragma once
// How the save store and the statistics store replace their file: nothing while another copy of the
// game holds the data folder, a file that did not load kept aside once before it is written over,
// then one atomic replace, so a crash mid-write leaves the previous file, never a torn one.

#include <string>
#include <string_view>

namespace tumbler {

class Storage;

// A store's file that did not decode is renamed with this suffix, the newest kept, before the first
// write replaces it.
inline constexpr std::string_view kDamagedSuffix = ".damaged";

// damaged is the store's own flag that its file did not load; cleared once the file is kept.
void ReplaceStoreFile(Storage& files, const std::string& path, std::string_view fileName, bool& damaged,
                      const std::string& bytes);

}  // namespace tumbler
