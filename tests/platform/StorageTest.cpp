#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/PreferenceStore.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace tumbler;

TEST(Storage, AtomicReplaceLeavesTheOldFileWhenTheWriteFails) {
    test::TempDir dir;
    World w;
    test::LogCapture log(w.Logger());
    Storage& s = w.Service<Storage>();
    ASSERT_TRUE(s.SetDataFolder(dir.path));
    const std::string path = s.PathOf("save.bin");
    ASSERT_TRUE(s.WriteFileAtomic(path, "old"));
    // A folder in the temporary file's place makes the write fail before the rename.
    std::filesystem::create_directory(path + std::string(Storage::kTempSuffix));
    std::ofstream(path + std::string(Storage::kTempSuffix) + "/x") << "x";
    EXPECT_FALSE(s.WriteFileAtomic(path, "new"));
    std::string back;
    ASSERT_TRUE(s.ReadFile(path, back));
    EXPECT_EQ(back, "old");
    EXPECT_FALSE(log.lines.empty());
}

TEST(Storage, StrayTemporariesAreRemovedWhenTheFolderIsSet) {
    test::TempDir dir;
    std::ofstream(dir.path + "/playerData.save.tmp") << "half a file";
    std::ofstream(dir.path + "/playerData.save") << "whole";
    World w;
    test::LogCapture log(w.Logger());
    ASSERT_TRUE(w.Service<Storage>().SetDataFolder(dir.path));
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/playerData.save.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/playerData.save"));
}

TEST(Storage, WithoutAFolderNothingIsWrittenAnywhere) {
    World w;
    test::LogCapture log(w.Logger());
    Storage& s = w.Service<Storage>();
    EXPECT_EQ(s.PathOf("x"), "");
    EXPECT_FALSE(s.WriteFileAtomic(s.PathOf("x"), "data"));
    EXPECT_TRUE(log.Contains("Storage: no data folder is set; nothing was written"));
}

TEST(Storage, AFolderThatCannotBeMadeIsReported) {
    test::TempDir dir;
    std::ofstream(dir.path + "/file") << "x";
    World w;
    test::LogCapture log(w.Logger());
    EXPECT_FALSE(w.Service<Storage>().SetDataFolder(dir.path + "/file/sub"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot use data folder"), std::string::npos);
}

namespace {
void StartWorldWithFolder(World& w, const std::string& folder) {
    w.Service<Storage>().SetDataFolder(folder);
    w.Service<PreferenceStore>().Load();
}
}  // namespace

TEST(PreferenceStore, RoundTripAcrossARestartWithOddKeys) {
    test::TempDir dir;
    const std::string odd = "tab\tnew\nline%percent \xC3\xA9";
    {
        World w;
        StartWorldWithFolder(w, dir.path);
        auto& p = w.Service<PreferenceStore>();
        EXPECT_FALSE(p.HasKey("TopScore"));
        EXPECT_EQ(p.GetInt("TopScore", -1), -1);
        p.SetInt("TopScore", 42);
        p.SetInt(odd, -2147483647 - 1);
        p.SetInt("gone", 1);
        p.DeleteKey("gone");
        w.Step(0.016f);  // written at the end of the frame
    }
    World w;
    StartWorldWithFolder(w, dir.path);
    auto& p = w.Service<PreferenceStore>();
    EXPECT_EQ(p.GetInt("TopScore"), 42);
    EXPECT_EQ(p.GetInt(odd), -2147483647 - 1);
    EXPECT_FALSE(p.HasKey("gone"));
}

TEST(PreferenceStore, DamagedFileStartsEmptyAndIsReplacedWhole) {
    const char* damaged[] = {"", "garbage", "tumbler-preferences 1\nnot a line\n",
                             "tumbler-preferences 1\n99999999999\tbig\n", "tumbler-preferences 1\n1\tbad%Z1\n"};
    for (const char* text : damaged) {
        test::TempDir dir;
        std::ofstream(dir.path + "/" + std::string(PreferenceStore::kFileName)) << text;
        {
            World w;
            test::LogCapture log(w.Logger());
            StartWorldWithFolder(w, dir.path);
            auto& p = w.Service<PreferenceStore>();
            EXPECT_FALSE(p.HasKey("big")) << text;
            EXPECT_FALSE(log.lines.empty()) << text;
            p.SetInt("AcceptedPrivacyPolicy", 1);
        }
        World w;
        StartWorldWithFolder(w, dir.path);
        EXPECT_EQ(w.Service<PreferenceStore>().GetInt("AcceptedPrivacyPolicy"), 1) << text;
    }
}
