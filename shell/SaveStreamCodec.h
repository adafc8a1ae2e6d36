#pragma once
// The three kinds of [MS-NRBF] stream our files hold: the list of integer cells and the list of
// text cells of the save file, and the list of statistics lists of the statistics file. Writing
// lays them out as .NET's BinaryFormatter does; reading takes any valid stream of the same shape,
// whoever wrote it, and refuses anything else with a reason.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shell/IntCell.h"
#include "shell/StatsList.h"
#include "shell/StringCell.h"

namespace tumbler {

class SaveStreamCodec {
public:
    // What reading may make, in bytes, per byte of the stream (plus a small allowance): enough for
    // texts shared by many cells, too little for a crafted file to exhaust memory.
    static constexpr std::size_t kExpansionLimit = 16;
    static constexpr std::size_t kExpansionAllowance = 4096;

    static void AppendIntCells(std::string& out, const std::vector<IntCell>& cells);
    static void AppendStringCells(std::string& out, const std::vector<StringCell>& cells);
    static void AppendStatsLists(std::string& out, const std::vector<StatsList>& lists);

    // Each reads the stream that starts at position into out. On success position is just past
    // the stream; on failure out and position are untouched and error says why.
    static bool ReadIntCells(std::string_view bytes, std::size_t& position, std::vector<IntCell>& out,
                             std::string& error);
    static bool ReadStringCells(std::string_view bytes, std::size_t& position, std::vector<StringCell>& out,
                                std::string& error);
    static bool ReadStatsLists(std::string_view bytes, std::size_t& position, std::vector<StatsList>& out,
                               std::string& error);
};

}  // namespace tumbler
