// A folder whose writes wait for the host (the page's, which holds its tabs' lock and reads
// IndexedDB in first): with the storage's defer hook set, every store hands its write in and writes
// nothing, and when the host runs the writes each store merges its own changes into what another
// copy stored meanwhile, as it does on a disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "StoreWorld.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/HeadlessLocalClock.h"
#include "platform/PreferenceStore.h"
#include "platform/Storage.h"
#include "shell/ReplayStore.h"
#include "shell/SaveStreamCodec.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

namespace fs = std::filesystem;

Replay Game(std::uint32_t game, std::int32_t points) {
    Replay r;
    r.game = game;
    r.points = points;
    r.steps = {{600u * game, 1.0f / 60.0f}};
    r.events.push_back({70, ReplayEvent::Kind::FingerDown, ""});
    return r;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
              : std::string("(missing)");
}

std::int32_t PointsIn(const std::string& path) {
    ReplayDecodeError error;
    auto r = ReplayCodec::Decode(Slurp(path), error);
    EXPECT_TRUE(r) << path << ": " << error.message;
    return r ? r->points : -1;
}

std::vector<IntCell> IntsIn(const std::string& path) {
    const std::string bytes = Slurp(path);
    std::vector<IntCell> ints;
    std::size_t position = 0;
    std::string error;
    EXPECT_TRUE(SaveStreamCodec::ReadIntCells(bytes, position, ints, error)) << error;
    return ints;
}

// A copy of the game as the shell makes it: the save, the preferences with the top score kept at
// its maximum, the kept replays and the analytics log.
struct Copy {
    explicit Copy(const std::string& folder) : stores(folder) {
        stores.world.SetService<LocalClock>(std::make_unique<HeadlessLocalClock>(stores.world));
        stores.world.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(stores.world));
        preferences.Load();
        preferences.KeepMaximum("TopScore");
        replays.Open();
    }
    void Play(const char* setting, std::int32_t points, std::uint32_t game) {
        save.SetIntValueInternal(setting, 0, true);
        preferences.SetInt("TopScore", std::max(points, preferences.GetInt("TopScore")));
        preferences.Save();
        replays.Keep(Game(game, points));
        stores.world.Service<Analytics>().CustomEvent("GameOver", {{"Points", points}});
    }

    test::StoreWorld stores;
    Storage& storage = stores.world.Service<Storage>();
    EasySaveData& save = stores.AddSaveData();
    PreferenceStore& preferences = stores.world.Service<PreferenceStore>();
    ReplayStore replays{storage, stores.world.Logger()};
};

TEST(DeferredWrites, EachStoreWaitsForTheHostThenMergesIntoWhatAnotherCopyStoredMeanwhile) {
    test::TempDir dir;
    Copy tab(dir.path);
    Copy other(dir.path);
    int asked = 0;
    tab.storage.SetDeferHook([&] { ++asked; });
    ASSERT_TRUE(tab.storage.DefersWrites());

    tab.Play("SoundEnabled", 419, 1);
    EXPECT_GE(asked, 4) << "each store asked the host for a sync";
    EXPECT_TRUE(tab.storage.HasPendingRetries());
    EXPECT_TRUE(tab.stores.writes.empty()) << tab.stores.writes.front();
    EXPECT_TRUE(tab.preferences.HasUnsavedChanges());

    // Another copy stores its own game and setting before the host runs this one's writes.
    other.Play("HapticsEnabled", 337, 1);
    const int askedBefore = asked;
    tab.storage.RunDeferredWrites();
    EXPECT_EQ(asked, askedBefore) << "the writes the host runs are written, not handed in again";
    EXPECT_FALSE(tab.storage.HasPendingRetries());
    EXPECT_FALSE(tab.preferences.HasUnsavedChanges());

    EXPECT_EQ(IntsIn(tab.save.SavePath()), (std::vector<IntCell>{{"HapticsEnabled", 0}, {"SoundEnabled", 0}}))
        << "both copies' settings";
    EXPECT_EQ(Slurp(tab.storage.PathOf("preferences.txt")), "tumbler-preferences 1\n419\tTopScore\n");
    const std::vector<std::string> recent = tab.replays.RecentFiles();
    ASSERT_EQ(recent.size(), 2u) << "numbered after the other copy's game";
    EXPECT_EQ(PointsIn(recent[0]), 419);
    EXPECT_EQ(PointsIn(recent[1]), 337);
    EXPECT_EQ(PointsIn(tab.replays.BestFile()), 419);
    const std::string log = Slurp(tab.storage.PathOf("analytics.jsonl"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;

    // A worse game of this copy after a better one of the other: the better stays.
    other.Play("HapticsEnabled", 500, 2);
    tab.Play("SoundEnabled", 450, 2);
    tab.storage.RunDeferredWrites();
    EXPECT_EQ(Slurp(tab.storage.PathOf("preferences.txt")), "tumbler-preferences 1\n500\tTopScore\n");
    EXPECT_EQ(PointsIn(tab.replays.BestFile()), 500);
    EXPECT_EQ(tab.replays.RecentFiles().size(), 4u);
}

// Without the hook (the page has no Web Locks, or its storage turned out full) writes happen at
// once, and what waited goes with the run that takes the hook away.
TEST(DeferredWrites, WithTheHookTakenAwayWritesHappenAtOnce) {
    test::TempDir dir;
    Copy tab(dir.path);
    tab.storage.SetDeferHook([] {});
    tab.save.SetIntValueInternal("SoundEnabled", 0, true);
    EXPECT_FALSE(fs::exists(tab.save.SavePath()));
    tab.storage.SetDeferHook(nullptr);
    EXPECT_FALSE(tab.storage.DefersWrites());
    tab.storage.RunDeferredWrites();
    EXPECT_EQ(IntsIn(tab.save.SavePath()), (std::vector<IntCell>{{"SoundEnabled", 0}}));
    tab.save.SetIntValueInternal("HapticsEnabled", 0, true);
    EXPECT_EQ(IntsIn(tab.save.SavePath()),
              (std::vector<IntCell>{{"SoundEnabled", 0}, {"HapticsEnabled", 0}}));
}

}  // namespace
}  // namespace tumbler
