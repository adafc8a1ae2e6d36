// The statistics store: its three lists, max statistics, restarts and its file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <memory>

#include "StoreWorld.h"
#include "shell/SaveStreamCodec.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::StoreWorld;

// Exercises the statistics store, which keeps named lists of counters and applies an add or a set
// to each list it currently has. Ending the world and starting another on the same folder acts as
// a restart, where the store loads its file and empties the lists meant for a single run. The
// static calls go to the store of the current world, while `stats_` lets the tests read or change
// the lists directly. Each Start ends the old world before it builds the new one, so statistics
// still waiting to be written reach the file before it is loaded.
class EasyStatsTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { env_.reset(); }
    EasyStats& Start(bool forceReset = false, std::vector<StatsList> lists = {}) {
        env_.reset();
        env_ = std::make_unique<StoreWorld>(folder_.path);
        stats_ = &env_->AddStats(forceReset, std::move(lists));
        return *stats_;
    }
    std::vector<std::string> ListIds() const {
        std::vector<std::string> ids;
        for (const StatsList& l : stats_->statLists)
            ids.push_back(l.ListId);
        return ids;
    }
    std::string StatsFile() const { return folder_.File("stats.dat"); }

    test::TempDir folder_;
    std::unique_ptr<StoreWorld> env_;
    EasyStats* stats_ = nullptr;
};

// The order counts, as the tests compare it and pick lists by index.
const std::vector<std::string> kDefaultLists = {"all", "session", "game"};

TEST_F(EasyStatsTest, AFirstStartHasThreeEmptyLists) {
    EXPECT_EQ(EasyStats::Instance(), stats_);
    EXPECT_EQ(ListIds(), kDefaultLists);
    for (const StatsList& l : stats_->statLists)
        EXPECT_TRUE(l.stats.empty());
    EXPECT_EQ(EasyStats::Get("anything"), 0);
    EXPECT_EQ(EasyStats::Get("anything", "game"), 0);
    EXPECT_FALSE(std::filesystem::exists(StatsFile()));
}

TEST_F(EasyStatsTest, AddingReachesEveryListAndWraps) {
    EasyStats::Add("x", 3);
    EasyStats::Add("x", 2);
    for (const std::string& list : kDefaultLists)
        EXPECT_EQ(EasyStats::Get("x", list), 5) << list;
    EasyStats::Set("w", INT32_MAX, false);
    EasyStats::Add("w", 2);
    // INT32_MAX plus 2 wraps to INT32_MIN + 1, with the value put there by a set that ignores what
    // was stored before.
    EXPECT_EQ(EasyStats::Get("w"), INT32_MIN + 1);
    // An unknown list reads as 0, just like an unknown statistic, and is not created by the read.
    EXPECT_EQ(EasyStats::Get("x", "nowhere"), 0);
}

TEST_F(EasyStatsTest, TheMaxStatisticKeepsTheHighestTotal) {
    EasyStats::Add("x", 4, false, true);
    EXPECT_EQ(EasyStats::Get("x"), 4);
    EXPECT_EQ(EasyStats::Get("max_x"), 4);
    EasyStats::Reset("x");
    EXPECT_EQ(EasyStats::Get("x"), 0);
    // The reset takes the exact name, so max_x outlives the counter it was made from.
    EXPECT_EQ(EasyStats::Get("max_x"), 4);
    EasyStats::Add("x", 2, false, true);
    for (const std::string& list : kDefaultLists) {
        EXPECT_EQ(EasyStats::Get("x", list), 2) << list;
        EXPECT_EQ(EasyStats::Get("max_x", list), 4) << list;
    }
    EasyStats::Add("x", 5, false, true);
    // The total after the add is what counts: 2 + 5 = 7 beats the old 4, whereas the added amount
    // alone would give 5.
    EXPECT_EQ(EasyStats::Get("max_x"), 7);
    // Without the flag the max statistic is left alone.
    EasyStats::Add("x", 10);
    EXPECT_EQ(EasyStats::Get("max_x"), 7);
}

TEST_F(EasyStatsTest, EveryAddPrintsEveryList) {
    EasyStats::Add("x", 3);
    env_->log.lines.clear();
    EasyStats::Add("y", 1);
    // A list is printed whole, with "x" included although this add touched "y" alone.
    EXPECT_EQ(env_->log.lines, (std::vector<std::string>{"Contents of StatsList: all", "x: 3", "y: 1",
                                                         "Contents of StatsList: session", "x: 3", "y: 1",
                                                         "Contents of StatsList: game", "x: 3", "y: 1"}));
}

TEST_F(EasyStatsTest, ARestartEmptiesSessionAndGameAndKeepsAll) {
    EasyStats::Add("x", 3, false, true);
    EasyStats::Add("y", -2, true);
    // The first add was not saved by itself; the flag on the second writes the whole store, so
    // both reach the file in one write.
    ASSERT_EQ(env_->writes, std::vector<std::string>{StatsFile()});
    Start();
    EXPECT_EQ(ListIds(), kDefaultLists);
    // The max statistic is created right after its counter, so it stands before "y".
    EXPECT_EQ(stats_->statLists[0].stats, (std::vector<IntCell>{{"x", 3}, {"max_x", 3}, {"y", -2}}));
    EXPECT_TRUE(stats_->statLists[1].stats.empty());
    EXPECT_TRUE(stats_->statLists[2].stats.empty());
    EXPECT_TRUE(env_->writes.empty());  // loading never writes
    // The same file is on disk, but a forced reset leaves even "all" empty.
    Start(/*forceReset=*/true);
    EXPECT_EQ(ListIds(), kDefaultLists);
    for (const StatsList& l : stats_->statLists)
        EXPECT_TRUE(l.stats.empty());
}

TEST_F(EasyStatsTest, ListsOfTheFileReplaceTheScenesLists) {
    // Added before the statistic, since an add reaches the lists that exist at that moment.
    EasyStats::AddList("extra");
    EasyStats::Add("x", 1);
    EasyStats::Save();
    StatsList scene("scene");
    scene.stats = {{"s", 1}};
    // The file has lists, so the scene's own list is dropped and not merged with them.
    Start(false, {scene});
    EXPECT_EQ(ListIds(), (std::vector<std::string>{"all", "session", "game", "extra"}));
    EXPECT_EQ(EasyStats::Get("x", "extra"), 1);
}

TEST_F(EasyStatsTest, SetOnlyIfLarger) {
    // A statistic that is not there yet takes the value; after that, 5 and 4 leave it alone and 6
    // replaces it. With the flag off, even a smaller value is stored.
    EasyStats::Set("s", 5, true);
    EXPECT_EQ(EasyStats::Get("s"), 5);
    EasyStats::Set("s", 5, true);
    EasyStats::Set("s", 4, true);
    EXPECT_EQ(EasyStats::Get("s"), 5);
    EasyStats::Set("s", 6, true);
    EXPECT_EQ(EasyStats::Get("s", "game"), 6);
    EasyStats::Set("s", 1, false);
    EXPECT_EQ(EasyStats::Get("s", "session"), 1);
    EXPECT_TRUE(env_->writes.empty());
}

TEST_F(EasyStatsTest, ListsCanBeRemovedEmptiedAndAddedAgain) {
    EasyStats::Add("x", 2);
    EasyStats::ResetList("session");
    EXPECT_EQ(EasyStats::Get("x", "session"), 0);
    EXPECT_EQ(ListIds(), kDefaultLists);
    // With the flag the list itself goes; without it, as for "session" above, it stays and loses
    // its statistics.
    EasyStats::ResetList("game", true);
    EXPECT_EQ(ListIds(), (std::vector<std::string>{"all", "session"}));
    EXPECT_EQ(EasyStats::Get("x", "game"), 0);
    EasyStats::Add("x", 1);
    // Adding does not bring a removed list back. It has to be added again, and then counts from
    // zero.
    EXPECT_EQ(EasyStats::Get("x", "game"), 0);
    EasyStats::AddList("game");
    EasyStats::AddList("all");  // exists: nothing happens
    EXPECT_EQ(ListIds(), (std::vector<std::string>{"all", "session", "game"}));
    EasyStats::Add("x", 1);
    EXPECT_EQ(EasyStats::Get("x", "game"), 1);
    // Without a list name the value comes from "all", the one list that saw every add: 2 + 1 + 1 =
    // 4.
    EXPECT_EQ(EasyStats::Get("x"), 4);
    EasyStats::ResetList("missing", true);
    EXPECT_EQ(ListIds().size(), 3u);
}

TEST_F(EasyStatsTest, ASecondStoreRemovesItself) {
    SceneNode& second = env_->world.CreateNode("MoreStats");
    auto& duplicate = second.AddComponent<EasyStats>();
    EXPECT_EQ(EasyStats::Instance(), stats_);
    // The second store marks its node for removal as soon as it is added, before the world steps.
    // The step that follows must not clear the instance, which belongs to the first store.
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_TRUE(duplicate.statLists.empty());  // it did not load
    env_->world.Step(0.016f);
    EXPECT_EQ(EasyStats::Instance(), stats_);
    env_->world.Destroy(stats_->Node());
    env_->world.Step(0.016f);
    EXPECT_EQ(EasyStats::Instance(), nullptr);
    EasyStats::Add("x", 1, true);  // no store: nothing
    EXPECT_EQ(EasyStats::Get("x"), 0);
    EXPECT_TRUE(env_->writes.empty());
}

// A failed write keeps the statistics marked: they go with the next write that works, or at the end;
// and two copies on one folder each keep their own statistics in the file.
TEST_F(EasyStatsTest, AFailedWritesStatisticsGoLaterAndTwoCopiesKeepEachOthers) {
    Storage& storage = env_->world.Service<Storage>();
    storage.SetSyncCall([](int) {
        errno = ENOSPC;
        return -1;
    });
    EasyStats::Add("games", 3, true);
    EXPECT_TRUE(env_->Logged("could not write"));
    storage.SetSyncCall([](int fd) { return ::fsync(fd); });
    // Ending the old world makes the write that failed before, now that the flush works again, and
    // the new store then loads it.
    Start();
    EXPECT_EQ(EasyStats::Get("games"), 3) << "written at the first store's end";

    test::StoreWorld other(folder_.path);
    EasyStats& second = other.AddStats();
    // Changed directly in the list, so the save has to notice it by itself; "games" goes from 3 to
    // 4.
    stats_->statLists[0].Add("games", 1);
    stats_->SaveInternal();
    // This copy loaded "games" as 3 and did not touch it, so its write adds "smashes" and must not
    // put the 3 back over the first copy's 4.
    second.statLists[0].Add("smashes", 40);
    second.SaveInternal();
    std::string bytes;
    ASSERT_TRUE(env_->world.Service<Storage>().ReadFile(StatsFile(), bytes));
    std::vector<StatsList> lists;
    std::size_t position = 0;
    std::string error;
    ASSERT_TRUE(SaveStreamCodec::ReadStatsLists(bytes, position, lists, error));
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists[0].ListId, "all");
    EXPECT_EQ(lists[0].Get("games"), 4);
    EXPECT_EQ(lists[0].Get("smashes"), 40);
}

}  // namespace
}  // namespace tumbler
