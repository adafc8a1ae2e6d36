// The kept replays: the newest 20 and the best, each a small file written by the storage's atomic
// replace; a replay too large to keep is refused with a log line, and a failed write leaves what was
// kept as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace tumbler
