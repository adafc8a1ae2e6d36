// Feeds any bytes to the readers of both files: as a save file (the integer stream, then the text
// stream behind it, as the store reads them) and as a statistics file. The sanitizers catch what
// goes wrong inside; on top, whatever decodes must write and read back to the same lists.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/SaveStreamCodec.h"

namespace {

using tumbler::IntCell;
using tumbler::SaveStreamCodec;
using tumbler::StatsList;
using tumbler::StringCell;

void Check(bool ok) {
    if (!ok)
        std::abort();
}

template <class T, class Append, class Read>
void RoundTrip(const std::vector<T>& decoded, Append append, Read read) {
    std::string bytes;
    append(bytes, decoded);
    std::vector<T> again;
    std::string error;
    std::size_t position = 0;
    Check(read(bytes, position, again, error));
    Check(position == bytes.size());
    Check(again == decoded);
}

void AsSaveFile(std::string_view bytes) {
    std::vector<IntCell> ints;
    std::string error;
    std::size_t position = 0;
    if (!SaveStreamCodec::ReadIntCells(bytes, position, ints, error))
        return;
    Check(position > 0 && position <= bytes.size());
    RoundTrip(ints, SaveStreamCodec::AppendIntCells, SaveStreamCodec::ReadIntCells);
    if (position == bytes.size())
        return;
    std::vector<StringCell> strings;
    const std::size_t start = position;
    if (!SaveStreamCodec::ReadStringCells(bytes, position, strings, error)) {
        Check(position == start);
        return;
    }
    Check(position > start && position <= bytes.size());
    RoundTrip(strings, SaveStreamCodec::AppendStringCells, SaveStreamCodec::ReadStringCells);
}

void AsStatisticsFile(std::string_view bytes) {
    std::vector<StatsList> lists;
    std::string error;
    std::size_t position = 0;
    if (!SaveStreamCodec::ReadStatsLists(bytes, position, lists, error)) {
        Check(position == 0 && !error.empty());
        return;
    }
    RoundTrip(lists, SaveStreamCodec::AppendStatsLists, SaveStreamCodec::ReadStatsLists);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AsSaveFile(bytes);
    AsStatisticsFile(bytes);
    return 0;
}
