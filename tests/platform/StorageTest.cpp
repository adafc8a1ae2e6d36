/*
 * Runs the storage service and the preference store against real files, with a fresh temporary
 * folder for each test or table case. Most tests plant or write a file, start a world on that
 * folder, act, then read the raw bytes or the captured log back. A restart is played by ending one
 * world in an inner block and starting another on the same folder, so the file is all that passes
 * between them. Disk faults come from swapping the storage's flush call. A preference change
 * reaches the file at the end of a frame, on Save, after another file's successful write, or when
 * the world ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace tumbler;

namespace {
// Gives the names directly inside the folder as a set, so a comparison does not depend on the
// order the file system lists them in. A folder that cannot be opened gives an empty set, because
// the error goes to ec instead of being thrown.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

// The marker for a file that will not open keeps it distinct from an empty file, which gives an
// empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(missing)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Storage, AtomicReplaceLeavesTheOldFileWhenTheWriteFails) {
    test::TempDir dir;
    World w;
    test::LogCapture log(w.Logger());
    Storage& s = w.Service<Storage>();
    ASSERT_TRUE(s.SetDataFolder(dir.path));
    const std::string path = s.PathOf("save.bin");
    // This write must come before the flush is replaced, as it puts the old bytes in place that
    // the failing write has to leave alone.
    ASSERT_TRUE(s.WriteFileAtomic(path, "old"));
    // The flush of the temporary file fails, as on a failing disk: the rename never happens.
    s.SetSyncCall([](int) {
        errno = EIO;
        return -1;
    });
    EXPECT_FALSE(s.WriteFileAtomic(path, "new"));
    std::string back;
    ASSERT_TRUE(s.ReadFile(path, back));
    EXPECT_EQ(back, "old");
    EXPECT_FALSE(log.lines.empty());
    // The whole folder is compared, so a left-over under any name would fail here. The lock file
    // is expected to remain after a write.
    EXPECT_EQ(Entries(dir.path), (std::set<std::string>{"save.bin", "tumbler.lock"}))
        << "the temporary is removed";
}

TEST(Storage, StrayTemporariesAreRemovedWhenTheFolderIsSet) {
    test::TempDir dir;
    // Both files are on disk before the folder is set, since the clean-up happens inside
    // SetDataFolder. Each unnamed stream closes at the end of its statement, which flushes the
    // bytes.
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
    // SetDataFolder is left out on purpose, so the path comes from a storage with nowhere to put
    // it. The write has to fail and say why.
    EXPECT_FALSE(s.WriteFileAtomic(s.PathOf("x"), "data"));
    EXPECT_TRUE(log.Contains("Storage: no data folder is set; nothing was written"));
}

TEST(Storage, AFolderThatCannotBeMadeIsReported) {
    test::TempDir dir;
    std::ofstream(dir.path + "/file") << "x";
    World w;
    test::LogCapture log(w.Logger());
    // A regular file stands where a parent folder is needed, so the folder cannot be created
    // whatever rights the test runs with.
    EXPECT_FALSE(w.Service<Storage>().SetDataFolder(dir.path + "/file/sub"));
    // Asserted, not just expected, because the next line indexes the first entry.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot use data folder"), std::string::npos);
}

namespace {
// The order matters: Load reads the preference file from the folder, so the folder has to be set
// first.
void StartWorldWithFolder(World& w, const std::string& folder) {
    w.Service<Storage>().SetDataFolder(folder);
    w.Service<PreferenceStore>().Load();
}
}  // namespace

TEST(PreferenceStore, RoundTripAcrossARestartWithOddKeys) {
    test::TempDir dir;
    // The key holds the characters the file format itself uses: a tab parts value from key, a
    // newline ends a line and a percent sign starts an escape. The last two bytes are one UTF-8
    // letter. Stored unescaped, this key would split into two lines.
    const std::string odd = "tab\tnew\nline%percent \xC3\xA9";
    {
        World w;
        StartWorldWithFolder(w, dir.path);
        auto& p = w.Service<PreferenceStore>();
        EXPECT_FALSE(p.HasKey("TopScore"));
        EXPECT_EQ(p.GetInt("TopScore", -1), -1);
        p.SetInt("TopScore", 42);
        // The smallest 32-bit int, written as a subtraction because 2147483648 by itself does not
        // fit an int.
        p.SetInt(odd, -2147483647 - 1);
        p.SetInt("gone", 1);
        p.DeleteKey("gone");
        w.Step(0.016f);  // written at the end of the frame
    }
    // The first world is gone by now, so what this one knows can only have come from the file.
    World w;
    StartWorldWithFolder(w, dir.path);
    auto& p = w.Service<PreferenceStore>();
    EXPECT_EQ(p.GetInt("TopScore"), 42);
    EXPECT_EQ(p.GetInt(odd), -2147483647 - 1);
    EXPECT_FALSE(p.HasKey("gone"));
}

// Every line that reads is kept; each bad one is named by its number and left out of the next write.
struct DamagedPreferences {
    const char* text;
    // Expected both right after loading the damaged text and again after the file has been
    // rewritten and reloaded.
    std::map<std::string, int> kept;
    std::vector<int> badLines;
};

TEST(PreferenceStore, ADamagedFileKeepsEveryLineThatReads) {
    const std::vector<DamagedPreferences> cases = {
        {"", {}, {1}},
        {"garbage", {}, {1}},
        {"tumbler-preferences 1\nnot a line\n500\tTopScore\n", {{"TopScore", 500}}, {2}},
        {"tumbler-preferences 1\n99999999999\tbig\n1\tAcceptedPrivacyPolicy\n",
         {{"AcceptedPrivacyPolicy", 1}},
         {2}},
        {"tumbler-preferences 1\n1\tbad%Z1\n500\tTopScore\n12 x\n1\tAcceptedPrivacyPolicy\n",
         {{"TopScore", 500}, {"AcceptedPrivacyPolicy", 1}},
         {2, 4}},
        {"tumbler-prefer\x01nces 1\n500\tTopScore\n", {{"TopScore", 500}}, {1}},
        {"500\tTopScore\n7\tx\n", {{"TopScore", 500}, {"x", 7}}, {1}},
    };
    for (const DamagedPreferences& c : cases) {
        test::TempDir dir;
        const std::string file = dir.path + "/" + std::string(PreferenceStore::kFileName);
        std::ofstream(file) << c.text;
        {
            World w;
            test::LogCapture log(w.Logger());
            StartWorldWithFolder(w, dir.path);
            auto& p = w.Service<PreferenceStore>();
            for (const auto& [key, value] : c.kept)
                EXPECT_EQ(p.GetInt(key, -1), value) << c.text << " " << key;
            // The overflowing number must leave no key at all, not one clamped or wrapped to some
            // other value.
            EXPECT_FALSE(p.HasKey("big")) << c.text;
            // Stops the case here on a mismatch, since the loop below indexes both lists with the
            // same i.
            ASSERT_EQ(log.lines.size(), c.badLines.size()) << c.text << "\n"
                                                           << (log.lines.empty() ? "" : log.lines.back());
            for (std::size_t i = 0; i < c.badLines.size(); ++i) {
                const std::string start =
                    "PreferenceStore: \"" + file + "\" line " + std::to_string(c.badLines[i]) + ": ";
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test.
                EXPECT_EQ(log.lines[i].rfind(start, 0), 0u) << log.lines[i];
                EXPECT_TRUE(log.lines[i].ends_with("; the line is skipped")) << log.lines[i];
            }
            // No Step or Save follows: the change is written when this world ends at the closing
            // brace, and the next world reads it back.
            p.SetInt("written", 1);
        }
        World w;
        test::LogCapture log(w.Logger());
        StartWorldWithFolder(w, dir.path);
        auto& p = w.Service<PreferenceStore>();
        EXPECT_EQ(p.GetInt("written"), 1) << c.text;
        for (const auto& [key, value] : c.kept)
            EXPECT_EQ(p.GetInt(key, -1), value) << c.text << " " << key;
        EXPECT_TRUE(log.lines.empty()) << c.text << ": the file written holds only good lines";
    }
}

// What cannot be read at all may still hold the player's choices: never written over, and said.
struct RefusedPreferences {
    const char* name;
    std::function<void(const std::string& path)> plant;
    // The reason as it stands in the log line, between "cannot be read: " and the closing remark.
    const char* why;
};

TEST(PreferenceStore, AFileThatCannotBeReadIsNeverWrittenOver) {
    const std::vector<RefusedPreferences> cases = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "it is not a regular file (a FIFO)"},
        {"a symbolic link",
         [](const std::string& p) {
             std::ofstream(p + ".elsewhere") << "tumbler-preferences 1\n500\tTopScore\n";
             // The target holds valid preferences, so a store that followed the link would show
             // TopScore and fail the HasKey check below.
             std::filesystem::create_symlink(p + ".elsewhere", p);
         },
         "it is a symbolic link"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "it is not a regular file (a folder)"},
        {"a file over 64 KiB",
         [](const std::string& p) {
             // The two good lines take 35 bytes and the filler 65536, giving 65571 in all, just
             // over the limit. As the good lines come first, reading only a part of the file would
             // show up as a TopScore.
             std::ofstream(p) << "tumbler-preferences 1\n500\tTopScore\n" << std::string(64 * 1024, '#');
         },
         "it is larger than 65536 bytes, far more than the game writes"},
    };
    for (const RefusedPreferences& c : cases) {
        test::TempDir dir;
        const std::string file = dir.path + "/" + std::string(PreferenceStore::kFileName);
        c.plant(file);
        // symlink_status looks at the name itself without following it, so a link replaced by a
        // regular file would be noticed.
        const auto before = std::filesystem::symlink_status(file).type();
        // Only looked into where that cannot block: a FIFO is left alone.
        auto look = [&] {
            // is_regular_file does follow links, so in the link case this reads the target and the
            // later comparison proves nothing was written through it.
            return std::filesystem::is_regular_file(file) ? Slurp(file) : std::string("(not a file)");
        };
        const std::string bytes = look();
        World w;
        test::LogCapture log(w.Logger());
        StartWorldWithFolder(w, dir.path);
        auto& p = w.Service<PreferenceStore>();
        EXPECT_FALSE(p.HasKey("TopScore")) << c.name;
        EXPECT_TRUE(log.Contains("PreferenceStore: \"" + file + "\" cannot be read: " + c.why +
                                 "; playing with default preferences, and the file is not written over"))
            << c.name;
        EXPECT_EQ(w.Service<Storage>().SaveProblem(), "preferences.txt cannot be read") << c.name;
        // A change plus an explicit Save is the strongest push to write; the file must keep both
        // its type and its bytes, and no second log line may appear.
        p.SetInt("AcceptedPrivacyPolicy", 1);
        p.Save();
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before) << c.name;
        EXPECT_EQ(look(), bytes) << c.name;
        EXPECT_EQ(log.lines.size(), 1u) << c.name << ": said once";
    }
}

// A best score another copy stored while this one ran is not thrown away at this one's next write.
TEST(PreferenceStore, AKeyKeptAtItsMaximumTakesTheBetterValueOnDisk) {
    test::TempDir dir;
    const std::string file = dir.path + "/" + std::string(PreferenceStore::kFileName);
    World w;
    StartWorldWithFolder(w, dir.path);
    auto& p = w.Service<PreferenceStore>();
    p.KeepMaximum("TopScore");
    p.SetInt("TopScore", 100);
    p.SetInt("Other", 5);
    // Puts 100 and 5 on disk, so the values set further down are the only changes still waiting
    // when the file is next merged.
    p.Save();
    // Plays the other copy by rewriting the file behind the store's back. At the next Save,
    // TopScore becomes the larger of 82 and 241, while Other takes this copy's 6 over the 9 on
    // disk.
    std::ofstream(file, std::ios::trunc) << "tumbler-preferences 1\n9\tOther\n241\tTopScore\n";
    p.SetInt("TopScore", 82);
    p.SetInt("Other", 6);
    p.Save();
    EXPECT_EQ(p.GetInt("TopScore"), 241);
    EXPECT_EQ(p.GetInt("Other"), 6) << "only the kept keys merge";
    EXPECT_EQ(Slurp(file), "tumbler-preferences 1\n6\tOther\n241\tTopScore\n");
}

namespace {
// Unlike Slurp, a missing file reads as empty text here.
std::string PreferencesIn(const std::string& folder) {
    std::ifstream in(folder + "/" + std::string(PreferenceStore::kFileName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// A top score set while the disk is full is not forgotten: it stays marked, goes with the next
// write of any file that works, and, failing that, at the store's end.
TEST(PreferenceStore, WhatAFailedWriteLeftGoesWithTheNextWriteThatWorksOrAtTheEnd) {
    for (const bool freedBeforeTheEnd : {true, false}) {
        SCOPED_TRACE(freedBeforeTheEnd ? "another file written once the disk is freed" : "only the end");
        test::TempDir dir;
        {
            // Before the world: the flush it is given runs until the world's end.
            bool full = true;
            World w;
            StartWorldWithFolder(w, dir.path);
            auto& p = w.Service<PreferenceStore>();
            Storage& storage = w.Service<Storage>();
            p.KeepMaximum("TopScore");
            p.SetInt("TopScore", 90);
            // The end of this frame writes 90 while flushing still works, which gives the failing
            // writes below an older value to leave intact.
            w.Step(0.02f);
            storage.SetSyncCall([&](int fd) {
                if (!full)
                    return ::fsync(fd);
                errno = ENOSPC;
                return -1;
            });
            p.SetInt("TopScore", 330);
            // Two frames pass on the full disk: the file must still hold 90 and the change to 330
            // must still count as unsaved.
            w.Step(0.02f);
            w.Step(0.02f);
            EXPECT_EQ(PreferencesIn(dir.path), "tumbler-preferences 1\n90\tTopScore\n");
            EXPECT_TRUE(p.HasUnsavedChanges());
            full = false;
            if (freedBeforeTheEnd) {
                // Writing an unrelated file is enough: its success runs the retry the preference
                // store left with the storage, so 330 is on disk before this call returns.
                ASSERT_TRUE(storage.WriteFileAtomic(storage.PathOf("replay-000001.replay"), "a game"));
                EXPECT_EQ(PreferencesIn(dir.path), "tumbler-preferences 1\n330\tTopScore\n");
                EXPECT_FALSE(p.HasUnsavedChanges());
            }
        }
        // The world has ended by now. In the second round no write was made after the disk was
        // freed, so only the store's end can have put 330 here.
        EXPECT_EQ(PreferencesIn(dir.path), "tumbler-preferences 1\n330\tTopScore\n");
    }
}

// Two copies on one folder: each write applies only the writer's own changes over the file, so
// each copy's setting survives the other's writes, and the top score is the better of both.
TEST(PreferenceStore, TwoCopiesKeepEachOthersSettingsAndTheBetterTopScore) {
    test::TempDir dir;
    World a;
    World b;
    // Both copies load before either writes, so neither starts out knowing the other's keys.
    StartWorldWithFolder(a, dir.path);
    StartWorldWithFolder(b, dir.path);
    auto& pa = a.Service<PreferenceStore>();
    auto& pb = b.Service<PreferenceStore>();
    pa.KeepMaximum("TopScore");
    pb.KeepMaximum("TopScore");
    pa.SetInt("TopScore", 419);
    pa.SetInt("Sound", 0);
    pa.Save();
    // Lower than the 419 already on disk, so this save adds Haptics but leaves the top score at
    // 419.
    pb.SetInt("TopScore", 337);
    pb.SetInt("Haptics", 0);
    pb.Save();
    pa.DeleteKey("Sound");
    pa.Save();
    // This copy's only change is Other. It merges that into the file as it now stands, so Sound,
    // deleted by the other copy, does not come back.
    pb.SetInt("Other", 7);
    pb.Save();
    EXPECT_EQ(PreferencesIn(dir.path), "tumbler-preferences 1\n0\tHaptics\n7\tOther\n419\tTopScore\n");
    EXPECT_EQ(pb.GetInt("TopScore"), 419) << "the copy sees what it wrote";
    EXPECT_FALSE(pb.HasKey("Sound")) << "the other copy's deletion stands";
}
