// The kept replays: the newest 20 and the best, each a small file written by the storage's atomic
// replace; a replay too large to keep is refused with a log line, and a failed write leaves what was
// kept as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Storage.h"
#include "platform/World.h"
#include "shell/ReplayStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

Replay Game(std::uint32_t game, std::int32_t points) {
    Replay r;
    r.game = game;
    r.points = points;
    r.steps = {{600u * game, 1.0f / 60.0f}};
    for (std::uint32_t f = 70; f < 600u * game; f += 45)
        r.events.push_back({f, f % 2 ? ReplayEvent::Kind::FingerDown : ReplayEvent::Kind::FingerUp, ""});
    return r;
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
              : std::string("(missing)");
}

std::int32_t PointsIn(Storage& storage, const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(storage.ReadFile(path, bytes)) << path;
    ReplayDecodeError error;
    auto r = ReplayCodec::Decode(bytes, error);
    EXPECT_TRUE(r) << error.message;
    return r ? r->points : -1;
}

struct ReplayStoreTest : testing::Test {
    test::TempDir folder;
    World world;
    test::LogCapture log{world.Logger()};
    Storage& storage = world.Service<Storage>();
    void SetUp() override { ASSERT_TRUE(storage.SetDataFolder(folder.path)); }
};

TEST_F(ReplayStoreTest, KeepsTheNewestTwentyAndTheBestAcrossRestarts) {
    const std::int32_t points[] = {50, 120, 80};
    {
        ReplayStore store(storage, world.Logger());
        store.Open();
        for (std::uint32_t g = 1; g <= 25; ++g)
            EXPECT_TRUE(store.Keep(Game(g, points[g % 3])));
        EXPECT_EQ(store.BestPoints(), 120);
    }
    ReplayStore store(storage, world.Logger());
    store.Open();
    EXPECT_EQ(store.BestPoints(), 120);
    EXPECT_TRUE(store.Keep(Game(26, 90)));
    const auto recent = store.RecentFiles();
    ASSERT_EQ(recent.size(), ReplayStore::kRecentCount);
    EXPECT_EQ(recent.front(), folder.File("replay-000026.replay"));
    EXPECT_EQ(recent.back(), folder.File("replay-000007.replay"));
    EXPECT_EQ(PointsIn(storage, recent.front()), 90);
    // The best is the first game that scored 120; later ties do not replace it.
    std::string bytes;
    ASSERT_TRUE(storage.ReadFile(store.BestFile(), bytes));
    ReplayDecodeError error;
    EXPECT_EQ(ReplayCodec::Decode(bytes, error)->game, 1u);

    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        if (entry.path().filename() == Storage::kLockFileName)
            continue;
        EXPECT_LE(entry.file_size(), Replay::kMaxBytes) << entry.path();
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, ReplayStore::kRecentCount + 1);
}

TEST_F(ReplayStoreTest, AReplayTooLargeToKeepIsRefusedAndSaidSo) {
    ReplayStore store(storage, world.Logger());
    store.Open();
    Replay big = Game(1, 10);
    big.steps = {{Replay::kMaxFrames, 1.0f / 60.0f}};
    big.events.clear();
    for (std::uint32_t f = 0; big.events.size() < 40'000; f += 100)
        big.events.push_back({f, ReplayEvent::Kind::Press, "NotATableName"});
    EXPECT_FALSE(store.Keep(big));
    EXPECT_TRUE(store.RecentFiles().empty());
    EXPECT_FALSE(storage.Exists(store.BestFile()));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("Replay: game 1 is not kept: its replay would take"), std::string::npos)
        << log.lines.back();
}

// The storage writes a temporary beside the file, flushes it and renames it: when the flush fails,
// the kept files stay whole and as they were.
TEST_F(ReplayStoreTest, AFailedWriteLeavesTheKeptReplaysAsTheyWere) {
    ReplayStore store(storage, world.Logger());
    store.Open();
    ASSERT_TRUE(store.Keep(Game(1, 40)));
    std::string before;
    ASSERT_TRUE(storage.ReadFile(store.BestFile(), before));
    storage.SetSyncCall([](int) {
        errno = EIO;
        return -1;
    });
    EXPECT_FALSE(store.Keep(Game(2, 99)));
    storage.SetSyncCall([](int fd) { return ::fsync(fd); });
    std::string after;
    ASSERT_TRUE(storage.ReadFile(store.BestFile(), after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(store.RecentFiles(), std::vector<std::string>{folder.File("replay-000001.replay")});
    EXPECT_EQ(store.BestPoints(), 40);
}

// The best game that could not be written is not lost: it goes with the next write that works.
TEST_F(ReplayStoreTest, ABestGameAFullDiskRefusedIsWrittenOnceWritesWork) {
    ReplayStore store(storage, world.Logger());
    store.Open();
    ASSERT_TRUE(store.Keep(Game(1, 90)));
    storage.SetSyncCall([](int) {
        errno = ENOSPC;
        return -1;
    });
    EXPECT_FALSE(store.Keep(Game(2, 321)));
    EXPECT_EQ(PointsIn(storage, store.BestFile()), 90);
    storage.SetSyncCall([](int fd) { return ::fsync(fd); });
    EXPECT_TRUE(store.Keep(Game(3, 12)));
    EXPECT_EQ(PointsIn(storage, store.BestFile()), 321);
    EXPECT_EQ(store.BestPoints(), 321);
}

// The best game's file is player data: one that does not decode, or one far too large to be a
// replay (refused before a byte of it is read), is kept aside before a game replaces it.
TEST_F(ReplayStoreTest, ADamagedOrOversizedBestGameIsKeptAsideBeforeItIsReplaced) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a damaged file", "not a replay at all", "Replay: the best game's file "},
        {"a file of 1 MiB", std::string(1 << 20, 'x'), "is not used: it is larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(storage.SetDataFolder(dir.path));
        Put(dir.File("replay-best.replay"), c.bytes);
        log.lines.clear();
        ReplayStore store(storage, world.Logger());
        store.Open();
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                                [&](const std::string& l) { return l.find(c.said) != std::string::npos; }));
        EXPECT_TRUE(store.Keep(Game(1, 11)));
        EXPECT_EQ(Slurp(dir.File("replay-best.replay.damaged")), c.bytes);
        EXPECT_EQ(PointsIn(storage, store.BestFile()), 11);
    }
}

// Only the names the store makes are its own: a planted "replay-999999999999999999.replay" is left
// alone, and neither stops the pruning nor sets the next number.
TEST_F(ReplayStoreTest, NamesOutsideTheStoresPatternAreLeftAloneAndNeverCounted) {
    const std::vector<std::string> planted = {"replay-999999999999999999.replay", "replay-0000042.replay",
                                              "replay-12.replay", "replay-00004x.replay"};
    for (const std::string& name : planted)
        Put(folder.File(name), "someone else's");
    ReplayStore store(storage, world.Logger());
    store.Open();
    for (std::uint32_t g = 1; g <= 25; ++g)
        EXPECT_TRUE(store.Keep(Game(g, static_cast<std::int32_t>(g))));
    const auto recent = store.RecentFiles();
    ASSERT_EQ(recent.size(), ReplayStore::kRecentCount);
    EXPECT_EQ(recent.front(), folder.File("replay-000025.replay"));
    std::size_t replays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        replays += entry.path().extension() == ".replay" ? 1 : 0;
    EXPECT_EQ(replays, ReplayStore::kRecentCount + 1 + planted.size());
    for (const std::string& name : planted)
        EXPECT_EQ(Slurp(folder.File(name)), "someone else's") << name;
}

// Two copies keep their games in one folder: numbers never collide, and the best game on disk is
// replaced only by a better one, whichever copy stored it.
TEST_F(ReplayStoreTest, TwoCopiesKeepTheBestOfBothAndNumberTheirGamesApart) {
    ReplayStore first(storage, world.Logger());
    World otherWorld;
    Storage& otherStorage = otherWorld.Service<Storage>();
    ASSERT_TRUE(otherStorage.SetDataFolder(folder.path));
    ReplayStore second(otherStorage, otherWorld.Logger());
    first.Open();
    second.Open();
    EXPECT_TRUE(first.Keep(Game(1, 419)));
    second.Keep(Game(1, 337));
    first.Keep(Game(2, 50));
    EXPECT_EQ(PointsIn(storage, first.BestFile()), 419);
    EXPECT_EQ(second.BestPoints(), 419);
    const auto recent = first.RecentFiles();
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(PointsIn(storage, recent[0]), 50);
    EXPECT_EQ(PointsIn(storage, recent[1]), 337);
    EXPECT_EQ(PointsIn(storage, recent[2]), 419);
}

}  // namespace
}  // namespace tumbler
