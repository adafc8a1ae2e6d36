// The real binary plays a hundred games on autoplay, under the sanitizers of the build it comes
// from: it must end cleanly (a leak or a sanitizer report fails the exit code), report every game,
// keep its resident memory flat once warmed up, and leave a whole save file and the best game as its
// top score. TUMBLER_SOAK_GAMES sets the number of games for a long soak outside the suite.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ProofFiles.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::ChildProcess;

// What resident memory may still gain over the second half of the run: allocator caches settle,
// a leak of a few kilobytes per game over hundreds of games would not.
constexpr long kGrowthKiB = 16 * 1024;
// The log line each new game starts with.
const std::string kGameStartLine = "Start New Game";

TEST(RunnerSoak, AHundredGamesEndCleanlyWithFlatMemory) {
    const int games = test::FromEnvironment("TUMBLER_SOAK_GAMES", 100);
    test::TempDir dir;
    // A small quarantine, so that resident memory shows what the game keeps rather than what the
    // sanitizer holds back from reuse.
    const char* inherited = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string("ASAN_OPTIONS=") + (inherited ? std::string(inherited) + ":" : "") +
                             "quarantine_size_mb=8";
    ChildProcess child({ChildProcess::GameBinary(), "--headless", "--autoplay", "--seed", "5", "--fps", "10",
                        "--games", std::to_string(games), "--seconds", "10000000", "--data-dir", dir.path},
                       {asan}, dir.path);
    ASSERT_TRUE(child.Started());
    // One sample as each game starts, so a fast build gives as many samples as a slow one.
    std::vector<long> rss;
    std::size_t logOffset = 0;
    std::string partialLine;
    while (!child.Ended()) {
        partialLine += child.ErrorSince(logOffset);
        for (std::size_t end; (end = partialLine.find('\n')) != std::string::npos;
             partialLine.erase(0, end + 1)) {
            if (partialLine.compare(0, kGameStartLine.size(), kGameStartLine) != 0)
                continue;
            if (auto kib = child.ResidentKiB())
                rss.push_back(*kib);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const test::ChildExit exit = child.Wait(0);
    ASSERT_EQ(exit.code, 0) << exit.err.substr(exit.err.size() > 4000 ? exit.err.size() - 4000 : 0);

    const nlohmann::json summary = nlohmann::json::parse(exit.out);
    ASSERT_EQ(summary["games"].size(), static_cast<std::size_t>(games));
    int best = 0;
    for (const auto& game : summary["games"])
        best = std::max(best, game["points"].get<int>());
    EXPECT_EQ(summary["topScore"].get<int>(), best);
    EXPECT_TRUE(
        test::DecodeSaveFile(test::ReadBytes(dir.path + "/playerData.save").value_or("")).has_value());

    ASSERT_GE(rss.size(), static_cast<std::size_t>(games) / 2)
        << "too few game starts seen in the log to watch its memory";
    const long settled = *std::max_element(rss.begin() + static_cast<long>(rss.size() / 4),
                                           rss.begin() + static_cast<long>(rss.size() / 2));
    const long late = *std::max_element(rss.begin() + static_cast<long>(rss.size() / 2), rss.end());
    EXPECT_LE(late, settled + kGrowthKiB)
        << "resident memory grew from " << settled << " KiB to " << late << " KiB";
    std::printf("%d games; resident memory %ld KiB settled, %ld KiB at most later\n", games, settled, late);
}

}  // namespace
}  // namespace tumbler
