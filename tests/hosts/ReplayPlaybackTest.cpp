// A game recorded by the headless runner and played back from its replay in a fresh world: the same
// points and the same trace over the game's frames, for the first game of a run and for later ones
// (which the replay plays with nothing of the games before them), at a fixed and at a variable frame
// step; and a replay the runner cannot play, refused with exit code 2 and its reason.

#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerTestSupport.h"
#include "game/Tumbler.h"
#include "hosts/headless/GameProbe.h"
#include "hosts/headless/HeadlessRunner.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/FrameEvents.h"
#include "shell/Replay.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::Lines;
using test::ReadFile;
using test::RunResult;
using test::RunTumbler;
using test::WriteFile;

// The trace lines of game n (1 for the first): from the frame it started in to the last line given.
std::vector<std::string> GameLines(const std::vector<std::string>& lines, int n) {
    int seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("\"StartNewGame\"") != std::string::npos && ++seen == n)
            return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()};
    }
    return {};
}

// A trace line without its frame number and time since start-up, which a fresh world counts anew.
std::vector<std::string> Unclocked(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        out.push_back(line.substr(std::min(line.find("\"ballY\""), line.size())));
    return out;
}

std::uint32_t Hash(const std::vector<std::string>& lines) {
    std::uint32_t h = kFnvOffset;
    for (const std::string& line : lines)
        h = Fnv1a32(line + "\n", h);
    return h;
}

// Taps and a hold into an obstacle, the continue taken, a pause and its close, then a finger held
// down until the game ends on an obstacle (at seed 11 and 30 frames a second).
constexpr const char* kScript =
    "1.5 tap\n"
    "2.5 tap\n"
    "3 down\n"
    "3.4 up\n"
    "4 button ReviveButton\n"
    "5 tap\n"
    "6 button ButtonPause\n"
    "6.5 button ButtonPauseClose\n"
    "7 tap\n"
    "8 down\n";

struct Recorded {
    std::string replayFile;
    std::vector<std::string> trace;
};

// A run of the runner that keeps its replays; its trace stops where the replay ends.
Recorded RecordRun(const test::TempDir& dir, std::vector<std::string> args, int game) {
    const std::string data = dir.path + "/data";
    const std::string trace = dir.path + "/original.jsonl";
    args.insert(args.end(), {"--data-dir", data, "--trace", trace, "--games", std::to_string(game)});
    RunResult r = RunTumbler(args);
    EXPECT_EQ(r.code, 0) << r.err;
    char name[64];
    std::snprintf(name, sizeof name, "/replay-%06d.replay", game);
    return {data + name, Lines(ReadFile(trace))};
}

void ExpectReplayMatches(const test::TempDir& dir, const Recorded& original, int game) {
    const std::string trace = dir.path + "/replayed.jsonl";
    RunResult r = RunTumbler({"--replay", original.replayFile, "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    // The fresh world's first game is the replayed one, from its first frame.
    const std::vector<std::string> ours = Unclocked(Lines(ReadFile(trace)));
    std::vector<std::string> theirs = Unclocked(GameLines(original.trace, game));
    ASSERT_FALSE(ours.empty());
    ASSERT_FALSE(theirs.empty()) << "game " << game << " never started";
    ASSERT_LE(ours.size(), theirs.size());
    theirs.resize(ours.size());
    EXPECT_EQ(Hash(ours), Hash(theirs));
    EXPECT_EQ(ours, theirs);
    // The summary says which game it replayed, with what points, and that they are the recorded ones.
    const std::string points = ours.back().substr(ours.back().find("\"points\":") + 9);
    const std::string expected =
        "\"replay\":{\"game\":" + std::to_string(game) + ",\"points\":" + points.substr(0, points.find(',')) +
        ",\"recordedPoints\":" + points.substr(0, points.find(',')) + ",\"matches\":true}";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    EXPECT_NE(ours.back().find("GameOver"), std::string::npos) << "the replay ends where the game ended";
}

TEST(ReplayPlayback, AScriptedGameReplaysToTheSamePointsAndTrace) {
    test::TempDir dir;
    const std::string script = dir.path + "/input.txt";
    WriteFile(script, kScript);
    const Recorded original =
        RecordRun(dir, {"--seed", "11", "--fps", "30", "--seconds", "120", "--input", script}, 1);
    ExpectReplayMatches(dir, original, 1);
    // The continue, the pause and its close are in the replay, by name.
    ReplayDecodeError error;
    auto replay = ReplayCodec::FromFileBytes(ReadFile(original.replayFile), error);
    ASSERT_TRUE(replay) << error.message;
    int presses = 0;
    for (const ReplayEvent& e : replay->events)
        presses += e.kind == ReplayEvent::Kind::Press ? 1 : 0;
    EXPECT_EQ(presses, 3);
}

TEST(ReplayPlayback, ALaterGameOfAnAutoplayedRunReplaysInAFreshWorld) {
    test::TempDir dir;
    const Recorded original =
        RecordRun(dir, {"--seed", "5", "--fps", "40", "--seconds", "900", "--autoplay"}, 3);
    ExpectReplayMatches(dir, original, 3);
    // A typical game's link, for the README's figure.
    ReplayDecodeError error;
    auto replay = ReplayCodec::FromFileBytes(ReadFile(original.replayFile), error);
    ASSERT_TRUE(replay) << error.message;
    std::printf("a link of %zu characters for %u frames and %zu events\n",
                ReplayCodec::ToLink(*replay, kDefaultReplayPage).size(), replay->Frames(),
                replay->events.size());
}

// A display's frames are never quite even: the session steps by a jittering delta, and the replay
// keeps every step.
TEST(ReplayPlayback, AGameAtAVariableFrameStepReplaysExactly) {
    RunnerOptions options;
    options.seed = 9;
    options.autoplay = true;
    std::vector<std::string> trace;
    std::string line;
    std::optional<Replay> replay;
    // One world at a time: the shell's services forward to the world that made them.
    {
        HeadlessSession live(options, {});
        std::string error;
        ASSERT_TRUE(live.Open(error)) << error;
        FrameEvents& events = live.GetWorld().Service<FrameEvents>();
        for (int f = 0; f < 20000 && live.Replays()->GamesEnded() == 0; ++f) {
            live.ApplyInput();
            live.StepWorldBy(1.0f / 60.0f + 0.004f * std::sin(static_cast<float>(f) * 0.7f));
            line.clear();
            FrameState::Read(live.GetWorld(), live.Scene()).AppendJson(line);
            trace.push_back(line);
            events.Clear();
        }
        replay = live.Replays()->LastEnded();
    }
    ASSERT_TRUE(replay) << "the game never ended";
    EXPECT_GT(replay->steps.size(), 100u);
    EXPECT_EQ(replay->FixedStep(), 0.0f);

    // Through its encoded form, as a viewer gets it.
    ReplayDecodeError decodeError;
    auto decoded = ReplayCodec::Decode(ReplayCodec::Encode(*replay), decodeError);
    ASSERT_TRUE(decoded) << decodeError.message;
    options.seed = decoded->gameSeed;
    options.autoplay = false;
    HeadlessSession playback(options, {});
    playback.PlayReplay(*decoded);
    std::string error;
    ASSERT_TRUE(playback.Open(error)) << error;
    std::vector<std::string> again;
    FrameEvents& playbackEvents = playback.GetWorld().Service<FrameEvents>();
    while (!playback.Playback()->Done()) {
        playback.StepFrame();
        line.clear();
        FrameState::Read(playback.GetWorld(), playback.Scene()).AppendJson(line);
        again.push_back(line);
        playbackEvents.Clear();
    }
    EXPECT_EQ(again, trace);
    EXPECT_EQ(playback.Scene().game->Points(), replay->points);
    std::printf("%zu frame steps of a jittering display in %zu bytes\n",
                static_cast<std::size_t>(replay->Frames()), ReplayCodec::Encode(*replay).size());
}

// The desktop host never clears the frame's events: the games are told from the game itself.
TEST(ReplayPlayback, GamesAreCountedAlikeWhetherOrNotTheHostClearsTheFramesEvents) {
    RunnerOptions options;
    options.seed = 4;
    options.fps = 20;
    options.autoplay = true;
    std::vector<std::int32_t> points[2];
    for (bool clear : {true, false}) {
        HeadlessSession session(options, {});
        std::string error;
        ASSERT_TRUE(session.Open(error)) << error;
        for (int f = 0; f < 20 * 120; ++f) {
            const std::uint32_t ended = session.Replays()->GamesEnded();
            session.StepFrame();
            if (session.Replays()->GamesEnded() != ended)
                points[clear].push_back(session.Replays()->LastEnded()->points);
            if (clear)
                session.GetWorld().Service<FrameEvents>().Clear();
        }
        // At most the game under way has not ended.
        const std::size_t started = session.Replays()->GamesStarted();
        EXPECT_TRUE(started == points[clear].size() || started == points[clear].size() + 1) << started;
    }
    EXPECT_GE(points[1].size(), 3u);
    EXPECT_EQ(points[0], points[1]);
}

// Headless, the pause menu's "Share replay" puts the link of the game so far in the log, and the
// link plays.
TEST(ReplayPlayback, SharingFromThePauseMenuLogsALinkThatPlays) {
    test::TempDir dir;
    const std::string script = dir.path + "/input.txt";
    WriteFile(script, "1.5 tap\n2 button ButtonPause\n2.5 button ButtonShareReplay\n");
    RunResult r = RunTumbler({"--seed", "6", "--fps", "30", "--frames", "90", "--input", script});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string prefix = "Replay: https://example.org/tumbler/#replay=";
    const std::size_t at = r.err.find(prefix);
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string link = r.err.substr(at + 8, r.err.find('\n', at) - at - 8);
    RunResult replayed = RunTumbler({"--replay", link});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_NE(replayed.out.find("\"frames\":76,"), std::string::npos)
        << "up to the frame it was shared in: " << replayed.out;
    EXPECT_NE(replayed.out.find("\"replay\":{\"game\":1,"), std::string::npos) << replayed.out;
}

TEST(ReplayPlayback, AReplayThatCannotBePlayedExitsWith2AndSaysWhy) {
    test::TempDir dir;
    const Recorded original =
        RecordRun(dir, {"--seed", "2", "--fps", "20", "--seconds", "300", "--autoplay"}, 1);
    const std::string bytes = ReadFile(original.replayFile);
    ReplayDecodeError error;
    auto replay = ReplayCodec::Decode(bytes, error);
    ASSERT_TRUE(replay) << error.message;

    Replay other = *replay;
    other.contentFingerprint ^= 1;
    WriteFile(dir.path + "/other-content.replay", ReplayCodec::Encode(other));
    std::string cut = bytes.substr(0, bytes.size() - 1);
    WriteFile(dir.path + "/cut.replay", cut);
    const std::string link = ReplayCodec::ToLink(*replay, kDefaultReplayPage);

    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--replay", dir.path + "/other-content.replay"}, "was made with other game content"},
        {{"--replay", dir.path + "/cut.replay"},
         "the replay file \"" + dir.path + "/cut.replay\": the replay is damaged"},
        {{"--replay", link.substr(0, link.size() - 5)}, "the replay link: the replay is damaged"},
        {{"--replay", "https://example.org/tumbler/"}, "the link holds no replay"},
        {{"--replay", link, "--autoplay"}, "--autoplay does not go with --replay"},
        {{"--replay", link, "--seed", "3"}, "--seed does not go with --replay"},
    };
    for (const auto& [args, message] : cases) {
        RunResult r = RunTumbler(args);
        EXPECT_EQ(r.code, 2) << args[1];
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // The link itself plays.
    RunResult ok = RunTumbler({"--replay", link});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_NE(ok.out.find("\"matches\":true"), std::string::npos) << ok.out;
}

// Watching a replay writes nothing into the player's folder, whatever --data-dir says: no top score
// taken from the replayed game, no save, no statistics, no analytics, no replay files.
TEST(ReplayPlayback, WatchingWritesNothingIntoTheDataFolderItIsGiven) {
    test::TempDir dir;
    const Recorded original =
        RecordRun(dir, {"--seed", "2", "--fps", "20", "--seconds", "300", "--autoplay"}, 1);
    test::TempDir player;
    const std::string preferences = "tumbler-preferences 1\n5\tTopScore\n";
    WriteFile(player.path + "/preferences.txt", preferences);
    RunResult r = RunTumbler({"--replay", original.replayFile, "--data-dir", player.path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"matches\":true"), std::string::npos) << r.out;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(player.path))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"preferences.txt"});
    EXPECT_EQ(ReadFile(player.path + "/preferences.txt"), preferences);
}

}  // namespace
}  // namespace tumbler
