// `tumbler --headless` in-process: its options and input script, its trace and summary, and long
// autoplayed runs through the session the runner steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerTestSupport.h"
#include "game/Tumbler.h"
#include "hosts/headless/HeadlessRunner.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/FrameEvents.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::Lines;
using test::ReadFile;
using test::RunResult;
using test::RunTumbler;
using test::WriteFile;

// The keys of one flat JSON object line, in their order.
std::vector<std::string> Keys(const std::string& line) {
    std::vector<std::string> keys;
    for (std::size_t at = line.find("\":"); at != std::string::npos; at = line.find("\":", at + 2)) {
        std::size_t open = line.rfind('"', at - 1);
        keys.push_back(line.substr(open + 1, at - open - 1));
    }
    return keys;
}

TEST(HeadlessRunner, BadOptionsExitWith2AndTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},         {"--seed"},       {"--seed", "-1"}, {"--fps", "0"},
        {"--frames", "ten"}, {"--games", "0"}, {"extra"},        {"--seconds", "nan"},
    };
    for (const auto& args : cases) {
        RunResult r = RunTumbler(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.err.find("usage: tumbler --headless"), std::string::npos) << args[0];
        EXPECT_NE(r.err.find(args[0]), std::string::npos) << "names what it refused: " << r.err;
        EXPECT_TRUE(r.out.empty()) << "no summary for a run that never started";
    }
}

TEST(HeadlessRunner, ABadInputScriptLineStopsTheRunWithItsNumberAndExitCode2) {
    test::TempDir dir;
    const std::string script = dir.path + "/input.txt";
    const std::string trace = dir.path + "/trace.jsonl";
    WriteFile(script, "# a good start\n0.5 tap\n1 down\n\n1.5 jump\n2 up\n");
    RunResult r = RunTumbler({"--input", script, "--trace", trace, "--frames", "10"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(script + ":5: unknown action \"jump\""), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(std::ifstream(trace).good()) << "stopped before the world was built";

    RunResult missing = RunTumbler({"--input", dir.path + "/none.txt"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("cannot read the input script"), std::string::npos) << missing.err;
}

TEST(HeadlessRunner, AFolderThatCannotHoldTheSaveFilesExitsWith3) {
    test::TempDir dir;
    const std::string file = dir.path + "/a-file";
    WriteFile(file, "not a folder");
    RunResult r = RunTumbler({"--data-dir", file + "/inside", "--frames", "1"});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("cannot use the data folder"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

// Taps, a hold and a press of a control that is not there, at 30 frames a second.
constexpr const char* kScript =
    "1.5 tap\n"
    "3 down\n"
    "3.4 up\n"
    "4 button NoSuchButton\n"
    "5.25 tap\n";

TEST(HeadlessRunner, TheSameSeedScriptAndFrameRateGiveTheSameTraceByteForByte) {
    test::TempDir dir;
    const std::string script = dir.path + "/input.txt";
    WriteFile(script, kScript);
    auto run = [&](const char* seed, const std::string& name) {
        const std::string trace = dir.path + "/" + name;
        RunResult r = RunTumbler(
            {"--seed", seed, "--fps", "30", "--frames", "240", "--input", script, "--trace", trace});
        EXPECT_EQ(r.code, 0) << r.err;
        return std::make_pair(ReadFile(trace), r.out);
    };
    const auto [first, firstSummary] = run("7", "a.jsonl");
    const auto [again, againSummary] = run("7", "b.jsonl");
    const auto [other, otherSummary] = run("8", "c.jsonl");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == again) << "the traces differ";
    EXPECT_EQ(firstSummary, againSummary);
    EXPECT_NE(first, other) << "the seed reaches the game";

    const std::vector<std::string> lines = Lines(first);
    ASSERT_EQ(lines.size(), 240u);
    const std::vector<std::string> keys{
        "frame",      "t",     "ballY",      "speed",    "points", "slices",       "top",
        "inProgress", "over",  "levelReady", "smashing", "fever",  "feverCounter", "combo",
        "pitch",      "theme", "zone",       "revive",   "muted",  "timeScale",    "events"};
    EXPECT_EQ(Keys(lines.front()), keys);
    EXPECT_NE(lines.front().find("\"events\":[\"StartNewGame\"]"), std::string::npos) << lines.front();
    EXPECT_NE(lines[44].find("\"frame\":45,\"t\":1.5000"), std::string::npos) << lines[44];
    // The taps and the hold clear slices; the summary says what the run was.
    EXPECT_EQ(lines.back().find("\"points\":0,"), std::string::npos) << lines.back();
    const std::string start = "{\"seed\":7,\"frames\":240,\"seconds\":8.000,\"games\":[],\"topScore\":";
    EXPECT_EQ(firstSummary.rfind(start, 0), 0u) << firstSummary;
}

// The game's course pinned, as physics engines pin theirs: a fixed seed, frame rate and autoplay over
// a minute of four games, a fever and a zone, whose trace must hash to the value stored here. A change
// that moves it changes what a player's run does; such a change says so and stores the new value.
TEST(HeadlessRunner, APinnedRunKeepsItsTraceHash) {
    test::TempDir dir;
    const std::string trace = dir.path + "/pinned.jsonl";
    RunResult r =
        RunTumbler({"--seed", "11", "--fps", "30", "--autoplay", "--frames", "1800", "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a, 64 bits
    for (unsigned char c : ReadFile(trace))
        hash = (hash ^ c) * 0x100000001b3u;
    EXPECT_EQ(hash, 0x0c9770c515d256c8u) << r.out;
}

// The autoplayer's games end by themselves: --games stops the run at the end of the first.
TEST(HeadlessRunner, TheSummaryListsEachEndedGameAndGamesStopsTheRun) {
    RunResult r = RunTumbler({"--autoplay", "--fps", "20", "--seconds", "600", "--games", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string& s = r.out;
    EXPECT_EQ(s.rfind("{\"seed\":1,\"frames\":", 0), 0u) << s;
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 1) << "one line";
    EXPECT_NE(s.find("\"games\":[{\"points\":"), std::string::npos) << s;
    EXPECT_EQ(s.find("},{"), std::string::npos) << "exactly one game: " << s;
    EXPECT_EQ(s.find("\"frames\":12000"), std::string::npos) << "stopped early: " << s;
    const std::size_t points = s.find("\"points\":") + 9;
    const std::size_t top = s.find("\"topScore\":") + 11;
    EXPECT_EQ(std::stoi(s.substr(top)), std::stoi(s.substr(points))) << "the first game is the best";
}

// Two minutes of autoplayed games at 20 frames a second: whenever a game is on, the tower has a top
// slice for the ball, and the games come and go by themselves.
TEST(HeadlessRunner, ALongAutoplayRunNeverEmptiesTheTowerWhileAGameIsInProgress) {
    RunnerOptions o;
    o.fps = 20.0;
    o.seed = 3;
    o.autoplay = true;
    HeadlessSession session(o, InputScript{});
    session.GetWorld().Logger().SetEchoToStderr(false);
    std::string error;
    ASSERT_TRUE(session.Open(error)) << error;
    const Tumbler& game = *session.Scene().game;
    FrameEvents& events = session.GetWorld().Service<FrameEvents>();
    int games = 0, continues = 0, cleared = 0;
    std::size_t shortest = 1000;
    for (int f = 0; f < 2400; ++f) {
        session.StepFrame();
        games += events.Contains("StartNewGame") ? 1 : 0;
        continues += events.Contains("Continue") ? 1 : 0;
        for (const char* e : events.Events())
            cleared += std::string_view(e) == "ClearTopSlice" ? 1 : 0;
        events.Clear();
        if (game.GameInProgress()) {
            ASSERT_FALSE(game.SlicesList().empty()) << "frame " << f;
            shortest = std::min(shortest, game.SlicesList().size());
        }
    }
    RecordProperty("games", games);
    RecordProperty("cleared", cleared);
    RecordProperty("shortestTower", static_cast<int>(shortest));
    EXPECT_GE(games, 3) << "games end and start by themselves";
    EXPECT_GE(continues, 1);
    EXPECT_GE(cleared, 200);
    EXPECT_GE(shortest, 10u) << "a fever at the first zones' pace leaves most of the tower";
}

}  // namespace
}  // namespace tumbler
