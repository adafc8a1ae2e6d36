// The save file against SIGKILL: the game binary writes its save file every frame (the sound switch
// toggled from the settings window), and is killed at random moments, hundreds of times. After each
// kill the file holds, byte for byte, either the state before a write or the state after it; the
// other files of the data folder are untouched; and an unfinished temporary file is removed at the
// next start.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "ProofFiles.h"
#include "platform/PreferenceStore.h"
#include "shell/SaveStreamCodec.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::ChildProcess;
namespace fs = std::filesystem;

// A small pool starts the game faster; the save file does not depend on it.
std::string SmallPool(const std::string& file, std::string text) {
    if (file != "tuning.json")
        return text;
    nlohmann::json j = nlohmann::json::parse(text);
    j["slicesPoolSize"] = 4;
    return j.dump(2);
}

// Pause, open the settings, then flip the sound switch every frame at 50 frames per second: each
// flip writes the save file.
std::string ToggleScript(int toggles) {
    std::string s = "0.1 button ButtonPause\n0.2 button ButtonSettings\n";
    char line[64];
    for (int i = 1; i <= toggles; ++i) {
        std::snprintf(line, sizeof line, "%.2f toggle ButtonSound\n", 0.2 + 0.02 * i);
        s += line;
    }
    return s;
}

struct Folder {
    test::TempDir root;
    std::string data = root.path + "/data";
    std::string content = root.path + "/content";
    std::string save = data + "/playerData.save";
    // Whether a write was cut off: each copy of the game names its temporary file after itself
    // (playerData.save.<process id>.tmp).
    bool HasTemporary() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data, ec)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("playerData.save.") && name.ends_with(".tmp"))
                return true;
        }
        return false;
    }
    std::string preferences = data + "/" + std::string(PreferenceStore::kFileName);
    std::string stats = data + "/stats.dat";
};

test::ChildExit RunScript(const Folder& f, const std::string& scriptName, int toggles, double seconds) {
    const std::string script = f.root.path + "/" + scriptName;
    test::WriteBytes(script, ToggleScript(toggles));
    return ChildProcess::Run({ChildProcess::GameBinary(), "--headless", "--fps", "50", "--seconds",
                              std::to_string(seconds), "--data-dir", f.data, "--input", script},
                             {"TUMBLER_CONTENT=" + f.content}, f.root.path, 120);
}

// Which write of the file this is: every replace gives a new modification time (and often a new
// inode, though a freed inode number may come back).
struct Version {
    ino_t inode = 0;
    long long nanoseconds = 0;
    bool operator==(const Version&) const = default;
};

Version VersionOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Waits until the file is replaced once more, or the child ends, or a minute passes.
void AwaitWrite(const std::string& path, ChildProcess& child) {
    const Version before = VersionOf(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (VersionOf(path) == before && !child.Ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

struct KillRun {
    const char* name;
    int kills;
    unsigned seed;
};

// The run's name, not its bytes, in the test's listing.
void PrintTo(const KillRun& run, std::ostream* out) {
    *out << run.name;
}

class CrashSafety : public ::testing::TestWithParam<KillRun> {};

TEST_P(CrashSafety, EveryKillLeavesTheOldSaveOrTheNewOne) {
    Folder f;
    test::CopyContent(f.content, SmallPool);
    fs::create_directories(f.data);
    const std::string preferences = "tumbler-preferences 1\n42\tTopScore\n";
    test::WriteBytes(f.preferences, preferences);
    std::string stats;
    SaveStreamCodec::AppendStatsLists(stats, {StatsList("all"), StatsList("session"), StatsList("game")});
    test::WriteBytes(f.stats, stats);

    // The two states the file may hold: sound off after an odd number of flips, on after one more.
    ASSERT_EQ(RunScript(f, "odd.txt", 3, 1).code, 0);
    const std::string off = test::ReadBytes(f.save).value_or("");
    ASSERT_EQ(RunScript(f, "one.txt", 1, 1).code, 0);
    const std::string on = test::ReadBytes(f.save).value_or("");
    const auto offCells = test::DecodeSaveFile(off);
    const auto onCells = test::DecodeSaveFile(on);
    ASSERT_TRUE(offCells && onCells);
    ASSERT_TRUE(offCells->Find("SoundEnabled") && onCells->Find("SoundEnabled"));
    ASSERT_EQ(offCells->Find("SoundEnabled")->Value, 0);
    ASSERT_EQ(onCells->Find("SoundEnabled")->Value, 1);

    const std::string script = f.root.path + "/toggles.txt";
    test::WriteBytes(script, ToggleScript(20000));
    std::mt19937 random(GetParam().seed);
    std::uniform_int_distribution<int> delayMs(0, 60);
    int midWrite = 0;
    int sound = 0;
    const int kills = test::FromEnvironment("TUMBLER_PROOF_KILLS", GetParam().kills);
    for (int kill = 0; kill < kills; ++kill) {
        const bool leftover = f.HasTemporary();
        ChildProcess child({ChildProcess::GameBinary(), "--headless", "--fps", "50", "--seconds", "1000",
                            "--data-dir", f.data, "--input", script},
                           {"TUMBLER_CONTENT=" + f.content}, f.root.path);
        ASSERT_TRUE(child.Started());
        // The write at start-up, then the first flip: from there on it writes all the time.
        AwaitWrite(f.save, child);
        AwaitWrite(f.save, child);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        const test::ChildExit exit = child.Kill();
        ASSERT_EQ(exit.signal, SIGKILL) << "kill " << kill << " found the game ended: " << exit.err;

        const std::string bytes = test::ReadBytes(f.save).value_or("(no file)");
        ASSERT_TRUE(bytes == off || bytes == on)
            << "kill " << kill << " left a save file of " << bytes.size() << " bytes that is neither state";
        sound += bytes == on ? 1 : 0;
        EXPECT_EQ(test::ReadBytes(f.preferences), preferences) << "kill " << kill;
        EXPECT_EQ(test::ReadBytes(f.stats), stats) << "kill " << kill;
        if (leftover) {
            EXPECT_NE(exit.err.find("removed an unfinished write \"playerData.save."), std::string::npos)
                << "kill " << kill;
        }
        midWrite += f.HasTemporary() ? 1 : 0;
    }

    const test::ChildExit clean =
        ChildProcess::Run({ChildProcess::GameBinary(), "--headless", "--frames", "0", "--data-dir", f.data},
                          {"TUMBLER_CONTENT=" + f.content}, f.root.path, 120);
    EXPECT_EQ(clean.code, 0) << clean.err;
    EXPECT_FALSE(f.HasTemporary());
    const std::string last = test::ReadBytes(f.save).value_or("");
    EXPECT_TRUE(last == off || last == on);
    std::printf("%d kills: %d left an unfinished temporary file, %d found the sound on\n", kills, midWrite,
                sound);
}

// Two halves, so that the suite runs them side by side; TUMBLER_PROOF_KILLS sets the kills of each
// for a long run outside the suite.
INSTANTIATE_TEST_SUITE_P(Kills, CrashSafety,
                         ::testing::Values(KillRun{"first", 100, 1}, KillRun{"second", 100, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tumbler
