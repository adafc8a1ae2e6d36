// Damaged save and statistics files: loading stops at the stream that cannot be decoded, says so in
// the log, keeps what it already replaced and the rest as it was, and the store goes on working.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "StoreWorld.h"
#include "shell/SaveStreamCodec.h"
#include "support/NrbfBytes.h"
#include "support/TempDir.h"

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
        test::TempDir folder;
        auto env = std::make_unique<StoreWorld>(folder.path);
        ASSERT_TRUE(env->world.Service<Storage>().WriteFileAtomic(folder.File("playerData.save"), c.file));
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
            EXPECT_TRUE(env->Logged("Storage: kept \"" + folder.File("playerData.save") + "\" as \"" +
                                    damaged + "\""))
                << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(damaged)) << c.name;
        }
        std::vector<IntCell> expectedInts = store->intCells;
        const std::vector<StringCell> expectedStrings = store->stringCells;
        env.reset();
        env = std::make_unique<StoreWorld>(folder.path);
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
        test::TempDir folder;
        auto env = std::make_unique<StoreWorld>(folder.path);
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
        env = std::make_unique<StoreWorld>(folder.path);
        store = &env->AddStats();
        ASSERT_EQ(store->statLists.size(), 3u) << name;
        EXPECT_EQ(store->statLists[0].stats, (std::vector<IntCell>{{"a", 2}})) << name;
        EXPECT_TRUE(store->statLists[1].stats.empty()) << name;
        EXPECT_TRUE(env->log.lines.empty()) << name;
        env.reset();
    }
}

// A save or statistics file that cannot be read at all (a link, a FIFO, a folder, no permission)
// may still be the player's: the store plays with the scene's values, says which file and why,
// and no write of this run goes over it. One far too large is refused before it is read and kept
// aside like a damaged one.
struct Unreadable {
    const char* name;
    std::function<void(const std::string& path)> plant;
    const char* why;  // nullptr: refused as too large, kept aside at the first write
};

std::vector<Unreadable> UnreadableCases() {
    return {
        {"a symbolic link to a whole file",
         [](const std::string& p) {
             std::ofstream(p + ".real", std::ios::binary) << IntStream() << StringStream();
             std::filesystem::create_symlink(p + ".real", p);
         },
         "it is a symbolic link"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "it is not a regular file (a FIFO)"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p + "/x"); },
         "it is not a regular file (a folder)"},
        {"a file of 1 MiB and a byte",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << std::string(1024 * 1024 + 1, '\0');
         },
         nullptr},
    };
}

std::string Look(const std::string& path) {
    if (std::filesystem::is_symlink(path))
        return "link to " + std::filesystem::read_symlink(path).string();
    if (!std::filesystem::is_regular_file(path))
        return "not a file";
    return test::ReadWhole(path);
}

TEST(SaveFileDamage, ASaveFileThatCannotBeReadIsNeverWrittenOver) {
    for (const Unreadable& c : UnreadableCases()) {
        test::TempDir folder;
        const std::string path = folder.File("playerData.save");
        c.plant(path);
        const std::string before = Look(path);
        auto env = std::make_unique<StoreWorld>(folder.path);
        EasySaveData& store = env->AddSaveData(kSceneInts, kSceneStrings);
        EXPECT_EQ(store.intCells, kSceneInts) << c.name;
        EXPECT_EQ(store.stringCells, kSceneStrings) << c.name;
        EasySaveData::SetIntValue("after", 9, true);
        EasySaveData::Save();
        if (c.why) {
            EXPECT_TRUE(env->Logged("EasySaveData: \"" + path + "\" cannot be read: " + c.why +
                                    "; playing with defaults, and the file is not written over"))
                << c.name;
            EXPECT_EQ(Look(path), before) << c.name;
            EXPECT_EQ(env->world.Service<Storage>().SaveProblem(), "playerData.save cannot be read")
                << c.name;
            EXPECT_TRUE(env->writes.empty()) << c.name;
        } else {
            EXPECT_TRUE(
                env->Logged("EasySaveData: \"" + path + "\" is refused: it is larger than 1048576 bytes"))
                << c.name;
            EXPECT_EQ(Look(path + ".damaged"), before) << c.name;
            EXPECT_EQ(env->world.Service<Storage>().SaveProblem(), "") << c.name;
        }
        env.reset();
    }
}

TEST(SaveFileDamage, AStatisticsFileThatCannotBeReadIsNeverWrittenOver) {
    StatsList sceneAll("all");
    sceneAll.stats = {{"a", 1}};
    const std::vector<StatsList> scene = {sceneAll, StatsList("session"), StatsList("game")};
    for (const Unreadable& c : UnreadableCases()) {
        test::TempDir folder;
        const std::string path = folder.File("stats.dat");
        c.plant(path);
        const std::string before = Look(path);
        auto env = std::make_unique<StoreWorld>(folder.path);
        EasyStats& stats = env->AddStats(false, scene);
        EXPECT_EQ(stats.statLists, scene) << c.name;
        EasyStats::Add("a", 1, true);
        if (c.why) {
            EXPECT_TRUE(env->Logged("EasyStats: \"" + path + "\" cannot be read: " + c.why)) << c.name;
            EXPECT_EQ(Look(path), before) << c.name;
            EXPECT_TRUE(env->writes.empty()) << c.name;
        } else {
            EXPECT_EQ(Look(path + ".damaged"), before) << c.name;
        }
        env.reset();
    }
}

// Unreadable for want of permission: only a user who is not root can be refused.
TEST(SaveFileDamage, ASaveFileWithoutReadPermissionIsNeverWrittenOver) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    test::TempDir folder;
    const std::string path = folder.File("playerData.save");
    std::ofstream(path, std::ios::binary) << IntStream() << StringStream();
    ::chmod(path.c_str(), 0);
    {
        auto env = std::make_unique<StoreWorld>(folder.path);
        env->AddSaveData(kSceneInts, kSceneStrings);
        EasySaveData::SetIntValue("after", 9, true);
        EXPECT_TRUE(env->Logged("cannot be read: Permission denied")) << "logged";
    }
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(test::ReadWhole(path), IntStream() + StringStream());
}

}  // namespace
}  // namespace tumbler
