// Hands any bytes to the statistics store as its file. A file that cannot be decoded must leave the
// scene's lists exactly as they were (the "session" and "game" lists not emptied either) and be
// reported with its path; one that decodes replaces them, with "session" and "game" emptied; and
// what the store then writes loads back unchanged, with no temporary file left behind.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "shell/EasyStats.h"
#include "shell/SaveStreamCodec.h"

namespace {

using namespace tumbler;
using fuzz::Check;

std::vector<StatsList> SceneLists() {
    StatsList all("all");
    all.stats = {{"played", 3}, {"max_played", 3}};
    StatsList session("session");
    session.stats = {{"played", 1}};
    return {all, session, StatsList("game")};
}

void EmptyFirst(std::vector<StatsList>& lists, std::string_view id) {
    auto it = std::find_if(lists.begin(), lists.end(), [&](const StatsList& l) { return l.ListId == id; });
    if (it != lists.end())
        it->Reset();
}

EasyStats& AddStats(World& world) {
    SceneNode& node = world.CreateNode("Stats");
    node.SetActive(false);
    auto& stats = node.AddComponent<EasyStats>();
    stats.statLists = SceneLists();
    node.SetActive(true);  // the creation step loads the file
    return stats;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.File("stats.dat");
    fuzz::WriteWhole(path, bytes);

    std::vector<StatsList> expected = SceneLists();
    std::string error;
    std::size_t position = 0;
    const bool decodes = SaveStreamCodec::ReadStatsLists(bytes, position, expected, error);
    if (decodes) {
        EmptyFirst(expected, "session");
        EmptyFirst(expected, "game");
    }

    std::vector<StatsList> saved;
    {
        World world;
        World::Scope current(world);
        fuzz::LogLines log(world.Logger());
        Check(world.Service<Storage>().SetDataFolder(folder.Path()));
        EasyStats& stats = AddStats(world);
        Check(EasyStats::Instance() == &stats);
        Check(stats.statLists == expected);
        Check(log.Mentions(path) == !decodes);
        stats.SaveInternal();
        saved = stats.statLists;
    }
    Check(folder.HoldsOnly({"stats.dat", "stats.dat.damaged"}));

    const std::string written = fuzz::ReadWhole(path);
    std::vector<StatsList> back;
    position = 0;
    Check(SaveStreamCodec::ReadStatsLists(written, position, back, error));
    Check(position == written.size());
    Check(back == saved);
    return 0;
}
