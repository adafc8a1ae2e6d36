// Every service of the shell runs in the assembled game, as every host builds it: the statistics store
// loads "stats.dat" from the data folder when the scene is created, and the notifications register
// the channel "default". Both are created with the other start-up services, before the bootstrap.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/ShellAssembly.h"
#include "platform/Notifications.h"
#include "shell/EasyNotifications.h"
#include "shell/EasyStats.h"
#include "shell/SaveStreamCodec.h"
#include "support/GameSceneWorld.h"

namespace tumbler::test {
namespace {

std::string StatsFile(int allGames, int sessionGames) {
    std::vector<StatsList> lists{StatsList("all"), StatsList("session"), StatsList("game")};
    lists[0].Add("games", allGames);
    lists[1].Add("games", sessionGames);
    std::string bytes;
    SaveStreamCodec::AppendStatsLists(bytes, lists);
    return bytes;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GameSceneServices, TheStatisticsLoadAndTheNotificationChannelIsRegisteredAtCreation) {
    auto folder = std::make_shared<TempDir>();
    const std::string path = folder->path + std::string(EasyStats::kFileName);
    const std::string stored = StatsFile(7, 2);
    std::ofstream(path, std::ios::binary) << stored;

    GameSceneWorld w(folder);
    ASSERT_TRUE(w.Ready());
    ASSERT_NE(EasyStats::Instance(), nullptr);
    EXPECT_EQ(&EasyStats::Instance()->GetWorld(), &w.world);
    EXPECT_EQ(EasyStats::Get("games"), 7) << "the store's totals come from the file";
    EXPECT_EQ(EasyStats::Get("games", "session"), 0) << "a load empties the session and the game";
    ASSERT_EQ(EasyStats::Instance()->statLists.size(), 3u);
    EXPECT_EQ(EasyStats::Instance()->statLists[2].ListId, "game");
    EXPECT_EQ(Read(path), stored) << "loading writes nothing";

    ASSERT_NE(EasyNotifications::Instance(), nullptr);
    EXPECT_EQ(&EasyNotifications::Instance()->GetWorld(), &w.world);
    const NotificationChannel* channel = w.world.Service<Notifications>().FindChannel("default");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->name, "");
    EXPECT_EQ(channel->description, "");
    EXPECT_EQ(channel->importance, 3);
    EXPECT_EQ(w.world.Service<Notifications>().Channels().size(), 1u);

    // The start-up services in the order their creation steps ran, the bootstrap last.
    const SceneNode* shell = nullptr;
    for (const SceneNode* root : w.world.Roots()) {
        if (root->Name() == ShellAssembly::kRootName)
            shell = root;
    }
    ASSERT_NE(shell, nullptr);
    std::vector<std::string> order;
    for (const SceneNode* child : shell->Children())
        order.push_back(child->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"SaveData", "Stats", "Audio", "Haptics", "Notifications",
                                               "Input", "System"}));

    // A game played for a while leaves the statistics file as it was: the game records none.
    w.Seconds(3.0f);
    EXPECT_EQ(Read(path), stored);
}

TEST(GameSceneServices, AFirstStartHasTheThreeEmptyStatisticsLists) {
    GameSceneWorld w;
    ASSERT_TRUE(w.Ready());
    ASSERT_NE(EasyStats::Instance(), nullptr);
    ASSERT_EQ(EasyStats::Instance()->statLists.size(), 3u);
    EXPECT_EQ(EasyStats::Instance()->statLists[0].ListId, "all");
    EXPECT_EQ(EasyStats::Instance()->statLists[1].ListId, "session");
    EXPECT_EQ(EasyStats::Get("games"), 0);
    EXPECT_NE(w.world.Service<Notifications>().FindChannel("default"), nullptr);
}

}  // namespace
}  // namespace tumbler::test
