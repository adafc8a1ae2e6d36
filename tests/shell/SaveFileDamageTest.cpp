// Damaged save and statistics files: loading stops at the stream that cannot be decoded, says so in
// the log, keeps what it already replaced and the rest as it was, and the store goes on working.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "NrbfBytes.h"
#include "StoreWorld.h"
#include "TempFolder.h"
#include "shell/SaveStreamCodec.h"

namespace tumbler {
namespace {

using test::StoreWorld;

const std::vector<IntCell> kSceneInts = {{"scene", 1}};
const std::vector<StringCell> kSceneStrings = {{"sceneText", "s"}};
const std::vector<IntCell> kFileInts = {{"file", 2}, {"other", -3}};
const std::vector<StringCell> kFileStrings = {{"fileText", std::nullopt}};

std::string IntStream() {
    std::string s;
    SaveStreamCodec::AppendIntCells(s, kFileInts);
    return s;
}
std::string StringStream() {
    std::string s;
    SaveStreamCodec::AppendStringCells(s, kFileStrings);
    return s;
}

struct SaveDamage {
    const char* name;
    std::string file;
    bool intsReplaced;
    bool stringsReplaced;
    const char* logged;  // the failure line, or nullptr when nothing fails
};

std::vector<SaveDamage> SaveCases() {
    const std::string ints = IntStream();
    const std::string strings = StringStream();
    const char* intFailure = "EasySaveData: the integer cells of";
    const char* textFailure = "EasySaveData: the text cells of";
    return {
        {"garbage", "definitely not a save file", false, false, intFailure},
        {"an empty file", "", false, false, intFailure},
        {"the first stream cut short", ints.substr(0, ints.size() / 2), false, false, intFailure},
        {"the first stream without its last byte", ints.substr(0, ints.size() - 1), false, false, intFailure},
        {"the text list first", strings + ints, false, false, intFailure},
        {"only the first stream", ints, true, false, nullptr},
        {"the second stream cut short", ints + strings.substr(0, 40), true, false, textFailure},
        {"garbage after the first stream", ints + "xyz", true, false, textFailure},
        {"the integer list twice", ints + ints, true, false, textFailure},
        {"both streams", ints + strings, true, true, nullptr},
        {"both streams and bytes after them", ints + strings + "tail", true, true, nullptr},
    };
}

TEST(SaveFileDamage, EachDamagedSaveFileLoadsWhatItCan) {
    for (const SaveDamage& c : SaveCases()) {
        test::TempFolder folder;
        auto env = std::make_unique<StoreWorld>(folder.Path());
        ASSERT_TRUE(env->world.Service<Storage>().WriteFileAtomic(folder.File("playerData.save"), c.file));
        EasySaveData::SaveDataPrefix.reset();
        EasySaveData* store = &env->AddSaveData(kSceneInts, kSceneStrings);
        EXPECT_EQ(store->intCells, c.intsReplaced ? kFileInts : kSceneInts) << c.name;
        EXPECT_EQ(store->stringCells, c.stringsReplaced ? kFileStrings : kSceneStrings) << c.name;
        if (c.logged) {
            EXPECT_TRUE(env->Logged(c.logged)) << c.name;
        } else {
            EXPECT_TRUE(env->log.lines.empty()) << c.name;
        }

        // Nothing is moved before a write, so a run that never writes leaves the folder as it was.
        const std::string damaged = folder.File("playerData.save.damaged");
        EXPECT_FALSE(std::filesystem::exists(damaged)) << c.name;

        // The store goes on working, and its next write replaces the whole file; a file that did not
        // load is kept beside it first, byte for byte, and the log says so before the write.
        EasySaveData::SetIntValue("after", 9, true);
        if (c.logged) {
            EXPECT_EQ(test::ReadWhole(damaged), c.file) << c.name;
            EXPECT_TRUE(env->Logged("Storage: kept \"" + folder.File("playerData.save") + "\" as \"" + damaged + "\""))
                << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(damaged)) << c.name;
        }
        std::vector<IntCell> expectedInts = store->intCells;
        const std::vector<StringCell> expectedStrings = store->stringCells;
        env.reset();
        env = std::make_unique<StoreWorld>(folder.Path());
        store = &env->AddSaveData();
        EXPECT_EQ(store->intCells, expectedInts) << c.name;
        EXPECT_EQ(store->stringCells, expectedStrings) << c.name;
        EXPECT_TRUE(env->log.lines.empty()) << c.name;
        env.reset();
    }
}

TEST(SaveFileDamage, EachDamagedStatisticsFileKeepsTheScenesLists) {
    std::string stats;
    StatsList all("all");
    all.stats = {{"x", 1}};
    SaveStreamCodec::AppendStatsLists(stats, {all, StatsList("session"), StatsList("game")});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", "garbage"},
        {"an empty file", ""},
        {"cut short", stats.substr(0, stats.size() - 1)},
        {"a save file instead", IntStream() + StringStream()},
    };
    StatsList sceneAll("all"), sceneSession("session"), sceneGame("game");
    sceneAll.stats = {{"a", 1}};
    sceneSession.stats = {{"s", 2}};
    sceneGame.stats = {{"g", 3}};
    const std::vector<StatsList> scene = {sceneAll, sceneSession, sceneGame};
    for (const auto& [name, file] : cases) {
        test::TempFolder folder;
        auto env = std::make_unique<StoreWorld>(folder.Path());
        ASSERT_TRUE(env->world.Service<Storage>().WriteFileAtomic(folder.File("stats.dat"), file));
        EasyStats* store = &env->AddStats(false, scene);
        // Not even "session" and "game" are emptied by a load that failed.
        EXPECT_EQ(store->statLists, scene) << name;
        EXPECT_TRUE(env->Logged("EasyStats: \"" + folder.File("stats.dat") + "\" could not be decoded"))
            << name;

        EXPECT_FALSE(std::filesystem::exists(folder.File("stats.dat.damaged"))) << name;
        EasyStats::Add("a", 1, true);
        EXPECT_EQ(test::ReadWhole(folder.File("stats.dat.damaged")), file) << name;
        env.reset();
        env = std::make_unique<StoreWorld>(folder.Path());
        store = &env->AddStats();
        ASSERT_EQ(store->statLists.size(), 3u) << name;
        EXPECT_EQ(store->statLists[0].stats, (std::vector<IntCell>{{"a", 2}})) << name;
        EXPECT_TRUE(store->statLists[1].stats.empty()) << name;
        EXPECT_TRUE(env->log.lines.empty()) << name;
        env.reset();
    }
}

}  // namespace
}  // namespace tumbler
