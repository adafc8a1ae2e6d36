// Files built to exhaust the reader: headers that claim the largest lengths, runs of nulls, nesting
// ten thousand deep, reference cycles, tiny records that fan out. Each is refused; the store keeps
// what it held and says which file it could not read, and the heap never holds much more than a
// small multiple of the file while it tries.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "shell/EasySaveData.h"
#include "shell/EasyStats.h"
#include "support/LogCapture.h"
#include "support/NrbfBytes.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::CountingHeap;
using test::NrbfBytes;

// What a reader may take while it works: the file itself, bookkeeping in proportion to it, and a
// little for the world's own log lines. (A reader that kept 16-byte values and names as views
// took 21 bytes per byte of a wide class; one that made a stream's lists before it knew they fit,
// 22 for many cells sharing one long text.)
constexpr std::size_t kBytesPerFileByte = 10;
constexpr std::size_t kAllowance = 256 * 1024;
constexpr int kDeep = 10000;

const std::vector<IntCell> kSceneInts = {{"scene", 1}};
const std::vector<StringCell> kSceneTexts = {{"sceneText", "s"}};

enum class File { Save, Stats };

struct Bomb {
    const char* name;
    File file;
    std::string bytes;
};

NrbfBytes Start(std::int32_t root = 1) {
    NrbfBytes b;
    b.Header(root).Library(2);
    return b;
}

// A list of cellClass whose _items is array 3, claiming size cells; the array record comes next.
NrbfBytes ListOf(const char* cellClass, std::int32_t size) {
    return Start().List(1, cellClass, 2, 3, size);
}

// Every member name takes one byte, and every member's value at least one more: a class of n
// members nested inside itself would ask for far more slots than the stream could ever fill.
std::string FanOut(int members, int depth) {
    NrbfBytes b = Start(100);
    b.U8(3).I32(100).Str("Wide").I32(members);
    for (int i = 0; i < members; ++i)
        b.Str("");
    b.I32(2);
    for (int i = 1; i < depth; ++i)
        b.ClassWithId(100 + i, 100);
    for (int i = 0; i < members; ++i)
        b.Null();
    return b.bytes;
}

std::vector<Bomb> Bombs() {
    std::vector<Bomb> v;
    auto add = [&](const char* name, File file, NrbfBytes b) {
        v.push_back({name, file, std::move(b.bytes)});
    };

    add("an array of 2^31-1 cells that ends before its elements", File::Save,
        ListOf("IntCell", INT_MAX).ClassArray(3, INT_MAX, "IntCell", 2));
    add("an array of 2^31-1 nulls without its MessageEnd", File::Save,
        ListOf("IntCell", 0).ClassArray(3, INT_MAX, "IntCell", 2).Nulls(INT_MAX));
    {
        NrbfBytes b = ListOf("IntCell", 0).ClassArray(3, INT_MAX, "IntCell", 2);
        for (int i = 0; i < 20000; ++i)
            b.Nulls256(255);
        add("twenty thousand runs of nulls, then one too many", File::Save, b.Nulls(INT_MAX));
    }
    add("a run of 2^31-1 nulls in an array of four", File::Save,
        ListOf("IntCell", 0).ClassArray(3, 4, "IntCell", 2).Nulls(INT_MAX).End());
    add("2^31-1 ints of 8 bytes in a primitive array", File::Save,
        Start().U8(15).I32(1).I32(INT_MAX).U8(9).End());
    add("a 65536 x 65536 array", File::Save,
        Start().U8(7).I32(1).U8(2).I32(2).I32(65536).I32(65536).U8(4).Str("IntCell").I32(2).End());
    add("a class of 2^31-1 members", File::Save, Start().U8(5).I32(1).Str("IntCell").I32(INT_MAX).Str("Id"));
    add("a text of 2^31-1 bytes", File::Save,
        ListOf("IntCell", 1)
            .ClassArray(3, 1, "IntCell", 2)
            .IntCellRecord(4, 2)
            .U8(6)
            .I32(5)
            .U8(0xff)
            .U8(0xff)
            .U8(0xff)
            .U8(0xff)
            .U8(0x07));
    {
        NrbfBytes b = Start(100);
        for (int i = 0; i < kDeep; ++i)
            b.U8(5).I32(100 + i).Str("Box").I32(1).Str("inner").U8(2).I32(2);
        add("classes nested ten thousand deep", File::Save, b.Null().End());
    }
    {
        NrbfBytes b = Start(100);
        for (int i = 0; i < kDeep; ++i)
            b.U8(16).I32(100 + i).I32(1);
        add("object arrays nested ten thousand deep", File::Save, b.Null().End());
    }
    {
        NrbfBytes b = Start(100);
        for (int i = 0; i < kDeep; ++i)
            b.U8(7).I32(100 + i).U8(0).I32(1).I32(1).U8(2);
        add("binary arrays nested ten thousand deep", File::Stats, b.Null().End());
    }
    add("a list whose _items is the list itself", File::Save, Start().List(1, "IntCell", 2, 1, 1).End());
    add("an array whose element is its own list", File::Save,
        ListOf("IntCell", 1).ClassArray(3, 1, "IntCell", 2).Ref(1).End());
    add("a cell whose key is the cell", File::Save,
        ListOf("IntCell", 1).ClassArray(3, 1, "IntCell", 2).IntCellRecord(4, 2).Ref(4).I32(1).End());
    {
        // Ten thousand objects each pointing at the next, the last at the first, hung off a cell.
        NrbfBytes b = ListOf("IntCell", 1).ClassArray(3, 1, "IntCell", 2).IntCellRecord(4, 2).Ref(10).I32(1);
        b.U8(5).I32(10).Str("Link").I32(1).Str("next").U8(2).I32(2).Ref(11);
        for (int i = 1; i < kDeep; ++i)
            b.ClassWithId(10 + i, 10).Ref(i + 1 < kDeep ? 11 + i : 10);
        add("a ring of ten thousand references", File::Save, b.End());
    }
    {
        // A statistics list whose cells are the root list of statistics lists.
        NrbfBytes b = Start().List(1, "StatsList", 2, 3, 1).ClassArray(3, 1, "StatsList", 2).Ref(4);
        b.U8(5)
            .I32(4)
            .Str("StatsList")
            .I32(2)
            .Str("ListId")
            .Str("stats")
            .U8(1)
            .U8(3)
            .Str(NrbfBytes::ListName("IntCell"))
            .I32(2);
        add("statistics whose cells are the statistics themselves", File::Stats,
            b.Text(5, "all").Ref(1).End());
    }
    {
        // One long text as the key of as many cells as the file can hold: each cell costs nine
        // bytes of file and a whole copy of the text in memory.
        const int cells = 20000;
        NrbfBytes b = ListOf("IntCell", cells).ClassArray(3, cells, "IntCell", 2);
        for (int i = 0; i < cells; ++i)
            b.Ref(10 + i);
        b.IntCellRecord(10, 2).Text(5, std::string(4096, 'k')).I32(0);
        for (int i = 1; i < cells; ++i)
            b.ClassWithId(10 + i, 10).Ref(5).I32(i);
        add("one 4 KiB key shared by twenty thousand cells", File::Save, b.End());
    }
    v.push_back({"a class of sixty thousand members nested in itself", File::Save, FanOut(60000, 64)});
    v.push_back({"the same fan-out as a statistics file", File::Stats, FanOut(60000, 64)});
    return v;
}

struct Outcome {
    std::size_t peak = 0;
    bool unchanged = false;
    bool named = false;
};

Outcome Load(const Bomb& bomb) {
    test::TempDir dir;
    const std::string path = dir.path + (bomb.file == File::Save ? "/playerData.save" : "/stats.dat");
    std::ofstream(path, std::ios::binary)
        .write(bomb.bytes.data(), static_cast<std::streamsize>(bomb.bytes.size()));

    World world;
    test::LogCapture log(world.Logger());
    world.Service<Storage>().SetDataFolder(dir.path);
    SceneNode& node = world.CreateNode("Store");
    node.SetActive(false);
    Outcome out;
    if (bomb.file == File::Save) {
        auto& store = node.AddComponent<EasySaveData>();
        store.intCells = kSceneInts;
        store.stringCells = kSceneTexts;
        CountingHeap::Restart();
        node.SetActive(true);
        out.peak = CountingHeap::PeakAboveStart();
        out.unchanged = store.intCells == kSceneInts && store.stringCells == kSceneTexts;
    } else {
        StatsList session("session");
        session.stats = {{"s", 2}};
        const std::vector<StatsList> scene = {StatsList("all"), session, StatsList("game")};
        auto& stats = node.AddComponent<EasyStats>();
        stats.statLists = scene;
        CountingHeap::Restart();
        node.SetActive(true);
        out.peak = CountingHeap::PeakAboveStart();
        out.unchanged = stats.statLists == scene;
    }
    for (const std::string& line : log.lines)
        out.named = out.named || line.find(path) != std::string::npos;
    return out;
}

TEST(NrbfBombs, EachIsRefusedWithTheStoreUnchangedAndTheHeapBounded) {
    for (const Bomb& bomb : Bombs()) {
        const Outcome out = Load(bomb);
        const std::size_t bound = kBytesPerFileByte * bomb.bytes.size() + kAllowance;
        EXPECT_TRUE(out.unchanged) << bomb.name;
        EXPECT_TRUE(out.named) << bomb.name << ": the log does not name the file";
        EXPECT_LE(out.peak, bound) << bomb.name << " (" << bomb.bytes.size() << " bytes)";
        std::printf("%-70s %8zu bytes, peak %9zu (%.1f per byte)\n", bomb.name, bomb.bytes.size(), out.peak,
                    static_cast<double>(out.peak) / static_cast<double>(bomb.bytes.size()));
    }
}

// The bound is not so loose that a reader could not break it: a valid file of the same weight as
// the fan-out bomb loads within it, and the counter sees what the reader keeps.
TEST(NrbfBombs, AValidFileOfManyCellsLoadsWithinTheSameBound) {
    std::vector<IntCell> cells;
    for (int i = 0; i < 3000; ++i)
        cells.push_back({"cell" + std::to_string(i), i});
    test::TempDir dir;
    {
        World world;
        test::LogCapture log(world.Logger());
        world.Service<Storage>().SetDataFolder(dir.path);
        auto& store = world.CreateNode("Store").AddComponent<EasySaveData>();
        store.intCells = cells;
        store.SaveInternal();
    }
    World world;
    test::LogCapture log(world.Logger());
    world.Service<Storage>().SetDataFolder(dir.path);
    SceneNode& node = world.CreateNode("Store");
    node.SetActive(false);
    auto& store = node.AddComponent<EasySaveData>();
    std::string bytes;
    world.Service<Storage>().ReadFile(dir.path + "/playerData.save", bytes);
    CountingHeap::Restart();
    node.SetActive(true);
    const std::size_t peak = CountingHeap::PeakAboveStart();
    ASSERT_EQ(store.intCells, cells);
    EXPECT_GT(peak, bytes.size());
    EXPECT_LE(peak, kBytesPerFileByte * bytes.size() + kAllowance);
    std::printf("a valid file of 3,000 cells, %zu bytes: peak %zu (%.1f per byte)\n", bytes.size(), peak,
                static_cast<double>(peak) / static_cast<double>(bytes.size()));
}

}  // namespace
}  // namespace tumbler
