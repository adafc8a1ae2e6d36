// Two copies of the game on one data folder, the way a player gets there with two windows, a
// desktop game and a headless run, or a script: each copy plays run after run on autoplay while a
// third process reads the save file in a loop. Both copies save: every content seen at the save
// file's path must decode whole, no run may be told the folder is in use or fail a write, at the
// end the top score must be the best game of all the runs of both copies, and each copy's own
// setting (the first copy's sound switch, the second's haptics switch, each turned off by its last
// run) must survive the other's writes.
//
// TUMBLER_PROOF_SECONDS sets how long the copies play (a few seconds in the suite; the tool
// tools/two-copies.sh runs it for a minute).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ProofFiles.h"
#include "platform/PreferenceStore.h"
#include "shell/SaveStreamCodec.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::ChildProcess;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Runs {
    int saved = 0;
    int inUse = 0;
    int best = 0;  // the best game of all the runs
    std::vector<std::string> problems;
};

// A run that flips a switch from the settings (each copy its own) a number of times: the save file
// is written at every flip.
std::string FlipScript(const std::string& scratch, const std::string& name, const char* button, int flips) {
    std::string s = "0.1 button ButtonPause\n0.2 button ButtonSettings\n";
    char line[64];
    // The settings window is live half a second after it was asked for.
    for (int i = 1; i <= flips; ++i) {
        std::snprintf(line, sizeof line, "%.2f toggle %s\n", 0.7 + 0.02 * i, button);
        s += line;
    }
    const std::string path = scratch + "/" + name;
    test::WriteBytes(path, s);
    return path;
}

const char* const kButtons[2] = {"ButtonSound", "ButtonHaptics"};

// One copy: run after run until the time is up, each with a seed of its own, by turns a run of
// autoplayed games (which stores top scores) and a run of switch flips (which writes all the time).
void PlayCopy(int copy, const std::string& data, const std::string& scratch, Clock::time_point end,
              Runs& runs) {
    const std::string flips = FlipScript(scratch, "flips.txt", kButtons[copy], 100);
    const std::string last = FlipScript(scratch, "off.txt", kButtons[copy], 1);
    bool lastRun = false;
    for (int run = 0; !lastRun; ++run) {
        // The last run turns this copy's switch off, while the other copy may still be playing.
        lastRun = Clock::now() >= end;
        const std::string seed = std::to_string(1 + copy + 2 * run);
        std::vector<std::string> args = {
            ChildProcess::GameBinary(), "--headless", "--seed", seed, "--data-dir", data};
        const bool games = run % 2 == 1 && !lastRun;
        if (games) {
            args.insert(args.end(),
                        {"--autoplay", "--games", std::to_string(1 + run % 2), "--seconds", "600"});
        } else {
            args.insert(args.end(),
                        {"--fps", "50", "--seconds", lastRun ? "1" : "3", "--input", lastRun ? last : flips});
        }
        const test::ChildExit exit =
            ChildProcess::Run(args, {"TUMBLER_CONTENT=" + test::ShippedContentFolder()}, scratch, 300);
        // Pauses of different lengths between runs, so the folder passes from one copy to the other.
        std::this_thread::sleep_for(std::chrono::milliseconds(copy == 0 ? 900 : 200));
        if (exit.code != 0) {
            runs.problems.push_back("copy " + std::to_string(copy) + " seed " + seed + " ended with " +
                                    std::to_string(exit.code) + ": " + exit.err.substr(0, 400));
            continue;
        }
        const bool inUse =
            exit.err.find("is in use by another copy of the game; this copy plays on without saving") !=
            std::string::npos;
        const nlohmann::json summary = nlohmann::json::parse(exit.out, nullptr, false);
        if (summary.is_discarded()) {
            runs.problems.push_back("copy " + std::to_string(copy) + " seed " + seed + " gave no summary");
            continue;
        }
        for (const auto& game : summary["games"])
            runs.best = std::max(runs.best, game["points"].get<int>());
        if (inUse) {
            ++runs.inUse;
            runs.problems.push_back("copy " + std::to_string(copy) + " seed " + seed +
                                    " was told the folder is in use");
            continue;
        }
        ++runs.saved;
        if (exit.err.find("could not write") != std::string::npos) {
            runs.problems.push_back("copy " + std::to_string(copy) + " seed " + seed + " failed a write");
        }
    }
}

struct Reads {
    long reads = 0;
    int contents = 0;  // distinct contents seen, one after another
    std::vector<std::string> broken;
};

// The third process's part: whatever stands at the save file's path must be a whole save file.
void WatchSave(const std::string& path, const std::atomic<bool>& stop, Reads& reads) {
    std::string last;
    while (!stop.load()) {
        const std::optional<std::string> bytes = test::ReadBytes(path);
        ++reads.reads;
        if (bytes && *bytes != last) {
            last = *bytes;
            ++reads.contents;
            std::vector<IntCell> ints;
            std::vector<StringCell> texts;
            std::string error;
            std::size_t position = 0;
            const bool whole = SaveStreamCodec::ReadIntCells(last, position, ints, error) &&
                               SaveStreamCodec::ReadStringCells(last, position, texts, error) &&
                               position == last.size();
            if (!whole && reads.broken.size() < 5) {
                reads.broken.push_back(std::to_string(last.size()) + " bytes: " + error);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST(TwoCopies, OnOneFolderEverySaveSeenIsWholeAndTheTopScoreIsTheBestOfBoth) {
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    const int seconds = test::FromEnvironment("TUMBLER_PROOF_SECONDS", 8);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);

    Runs runs[2];
    Reads reads;
    std::atomic<bool> stop{false};
    fs::create_directories(dir.path + "/copy0");
    fs::create_directories(dir.path + "/copy1");
    std::thread watcher(WatchSave, data + "/playerData.save", std::cref(stop), std::ref(reads));
    std::thread first(PlayCopy, 0, data, dir.path + "/copy0", end, std::ref(runs[0]));
    // Not both at the same instant: the second copy starts while the first one plays.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::thread second(PlayCopy, 1, data, dir.path + "/copy1", end, std::ref(runs[1]));
    first.join();
    second.join();
    stop = true;
    watcher.join();

    for (const Runs& r : runs) {
        for (const std::string& p : r.problems)
            ADD_FAILURE() << p;
    }
    for (const std::string& b : reads.broken)
        ADD_FAILURE() << "a save file that does not decode: " << b;
    EXPECT_GT(reads.contents, 1);
    EXPECT_GT(runs[0].saved, 0);
    EXPECT_GT(runs[1].saved, 0);
    EXPECT_EQ(runs[0].inUse + runs[1].inUse, 0);

    const std::string preferences =
        test::ReadBytes(data + "/" + std::string(PreferenceStore::kFileName)).value_or("");
    const std::string line = "\t" + std::string("TopScore") + "\n";
    const std::size_t at = preferences.find(line);
    ASSERT_NE(at, std::string::npos) << preferences;
    const std::size_t start = preferences.rfind('\n', at) + 1;
    const int topScore = std::stoi(preferences.substr(start, at - start));
    EXPECT_EQ(topScore, std::max(runs[0].best, runs[1].best));
    for (const auto& e : fs::directory_iterator(data)) {
        EXPECT_FALSE(e.path().string().ends_with(".tmp")) << "a temporary file left behind: " << e.path();
    }
    // Each copy's own switch, turned off by its last run, survives the other copy's writes.
    std::vector<IntCell> cells;
    std::string error;
    std::size_t position = 0;
    const std::string save = test::ReadBytes(data + "/playerData.save").value_or("");
    ASSERT_TRUE(SaveStreamCodec::ReadIntCells(save, position, cells, error)) << error;
    auto valueOf = [&](const std::string& suffix) {
        for (const IntCell& c : cells) {
            if (c.Id.ends_with(suffix))
                return c.Value;
        }
        return -1;
    };
    EXPECT_EQ(valueOf("SoundEnabled"), 0) << "the first copy's sound switch";
    EXPECT_EQ(valueOf("HapticsEnabled"), 0) << "the second copy's haptics switch";

    std::printf(
        "two copies for %d s: runs that saved %d + %d, found the folder in use %d + %d; the save file "
        "read %ld times, %d contents seen, %zu that did not decode; top score %d, best game %d + %d; "
        "sound %d, haptics %d\n",
        seconds, runs[0].saved, runs[1].saved, runs[0].inUse, runs[1].inUse, reads.reads, reads.contents,
        reads.broken.size(), topScore, runs[0].best, runs[1].best, valueOf("SoundEnabled"),
        valueOf("HapticsEnabled"));
}

}  // namespace
}  // namespace tumbler
