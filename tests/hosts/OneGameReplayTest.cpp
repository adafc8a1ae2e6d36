// A replay holds one game: in a long run each game's replay is as long as that game, plays back in a
// fresh world to its points, survives a frame of an hour, and a window's jittering play costs it under
// two bytes a second past its header; the decorations' draws never reach play.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/Tumbler.h"
#include "hosts/headless/GameProbe.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/FrameEvents.h"
#include "shell/Replay.h"
#include "shell/StepQuantizer.h"

namespace tumbler {
namespace {

struct KeptGame {
    Replay replay;
    std::int64_t runFrames = 0;  // the run's frames when it ended
};

// The autoplayer's run, each frame stepped by step(frame); every ended game's replay as kept.
template <class StepFn>
std::vector<KeptGame> PlayRun(std::uint64_t seed, std::int64_t frames, StepFn step) {
    RunnerOptions options;
    options.seed = seed;
    options.autoplay = true;
    HeadlessSession live(options, {});
    std::string error;
    EXPECT_TRUE(live.Open(error)) << error;
    std::vector<KeptGame> kept;
    FrameEvents& events = live.GetWorld().Service<FrameEvents>();
    for (std::int64_t f = 0; f < frames; ++f) {
        live.ApplyInput();
        live.StepWorldBy(step(f));
        events.Clear();
        if (live.Replays()->GamesEnded() > kept.size()) {
            const auto& last = live.Replays()->LastEnded();
            EXPECT_TRUE(last) << "game " << live.Replays()->GamesEnded() << " was not kept";
            if (last)
                kept.push_back({*last, live.FramesStepped()});
        }
    }
    return kept;
}

// The replay's game in a fresh world, through its encoded form: the points it ends with.
int PlayBack(const Replay& replay) {
    ReplayDecodeError error;
    auto decoded = ReplayCodec::Decode(ReplayCodec::Encode(replay), error);
    EXPECT_TRUE(decoded) << error.message;
    if (!decoded)
        return -1;
    RunnerOptions options;
    options.seed = decoded->gameSeed;
    HeadlessSession playback(options, {});
    playback.PlayReplay(*decoded);
    std::string openError;
    EXPECT_TRUE(playback.Open(openError)) << openError;
    FrameEvents& events = playback.GetWorld().Service<FrameEvents>();
    while (!playback.Playback()->Done()) {
        playback.StepFrame();
        events.Clear();
    }
    return playback.Scene().game->Points();
}

// TUMBLER_LONG_RUN_SECONDS lengthens the run (7200 for two hours, in release).
std::int64_t RunSeconds(std::int64_t fallback) {
    const char* text = std::getenv("TUMBLER_LONG_RUN_SECONDS");
    return text != nullptr ? std::atoll(text) : fallback;
}

TEST(OneGameReplay, EveryGameOfALongRunIsAsLongAsItselfAndPlaysBackToItsPoints) {
    const std::int64_t frames = RunSeconds(300) * 60;
    const std::vector<KeptGame> kept = PlayRun(1, frames, [](std::int64_t) { return 1.0f / 60.0f; });
    ASSERT_GE(kept.size(), 10u);
    std::int64_t previousEnd = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Replay& r = kept[i].replay;
        const std::string what = "game " + std::to_string(i + 1);
        EXPECT_EQ(r.game, i + 1) << what;
        // From the frame it started in (after the last one's end-of-game sequence) to its end.
        EXPECT_LE(r.Frames(), kept[i].runFrames - previousEnd) << what;
        EXPECT_GE(r.Frames(), (kept[i].runFrames - previousEnd) - 4 * 60) << what;
        previousEnd = kept[i].runFrames;
        // At a fixed step: the header, one run of steps and the autoplayer's presses (up to 3.5 bytes a
        // second in a game of many continues and taps).
        const double seconds = r.Frames() / 60.0;
        EXPECT_LE(static_cast<double>(ReplayCodec::Encode(r).size()), 32.0 + 4.0 * seconds) << what;
        EXPECT_EQ(PlayBack(r), r.points) << what;
    }
    std::printf("%zu games in %lld s of play, each played back to its points\n", kept.size(),
                static_cast<long long>(frames / 60));
}

TEST(OneGameReplay, AFrameOfAnHourNoLongerBreaksTheReplay) {
    // The third second of play stalls for more than an hour, as a window left paused does.
    const std::vector<KeptGame> kept =
        PlayRun(3, 60 * 90, [](std::int64_t f) { return f == 180 ? 3700.0f : 1.0f / 60.0f; });
    ASSERT_FALSE(kept.empty());
    const Replay& first = kept.front().replay;
    ReplayDecodeError error;
    ASSERT_TRUE(ReplayCodec::Decode(ReplayCodec::Encode(first), error)) << error.message;
    bool clamped = false;
    for (const ReplayStepRun& run : first.steps)
        clamped = clamped || run.step == FrameClock::kMaxFrameDelta;
    EXPECT_TRUE(clamped) << "the hour is kept as the world's longest step";
    EXPECT_EQ(PlayBack(first), first.points);
}

TEST(OneGameReplay, DecorationsDrawingMoreOrFewerNumbersLeavePlayAsItWas) {
    RunnerOptions options;
    options.seed = 4;
    options.fps = 30;
    options.autoplay = true;
    auto trace = [&](int extraDraws) {
        HeadlessSession session(options, {});
        std::string error;
        EXPECT_TRUE(session.Open(error)) << error;
        std::vector<std::string> lines;
        FrameEvents& events = session.GetWorld().Service<FrameEvents>();
        for (int f = 0; f < 30 * 120; ++f) {
            // A decoration that draws more (or, by another count, fewer) numbers than before.
            for (int k = 0; k < (f * 7 + extraDraws) % (extraDraws + 1); ++k)
                session.GetWorld().DecorRng().NextU32();
            session.StepFrame();
            std::string line;
            FrameState::Read(session.GetWorld(), session.Scene()).AppendJson(line);
            lines.push_back(line);
            events.Clear();
        }
        return lines;
    };
    const std::vector<std::string> plain = trace(0);
    EXPECT_EQ(trace(3), plain);
    EXPECT_EQ(trace(11), plain);
}

// A jittering window's play costs under 2 bytes a second past the header that every replay has (17
// bytes): its steps change once a minute or so, and the presses cost what they cost at a fixed step;
// a short game of quick taps costs more a second, within 3.
TEST(OneGameReplay, AWindowsJitteringPlayCostsUnderTwoBytesASecondPastTheHeader) {
    // A window without vsync: frames of 4 to 30 ms, and a stall of a fifth of a second now and then.
    StepQuantizer quantizer;
    std::uint64_t lcg = 12345;
    const std::vector<KeptGame> kept = PlayRun(2, 60 * 400, [&](std::int64_t f) {
        lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
        const double jitter = static_cast<double>(lcg >> 40) / static_cast<double>(1ull << 24);
        const double real = f % 997 == 500 ? 0.2 : 0.004 + 0.026 * jitter;
        return quantizer.Next(static_cast<float>(real));
    });
    ASSERT_GE(kept.size(), 10u);
    double allSeconds = 0.0;
    std::size_t allBytes = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Replay& r = kept[i].replay;
        double seconds = 0.0;
        for (const ReplayStepRun& run : r.steps)
            seconds += static_cast<double>(run.frames) * static_cast<double>(run.step);
        // What the game's length costs, past the header and the checksum that every replay has.
        Replay bare = r;
        bare.steps.clear();
        bare.events.clear();
        Replay stepsOnly = r;
        stepsOnly.events.clear();
        const std::size_t header = ReplayCodec::Encode(bare).size();
        const std::size_t steps = ReplayCodec::Encode(stepsOnly).size() - header;
        const std::size_t bytes = ReplayCodec::Encode(r).size() - header;
        std::printf("game %zu: %zu bytes past the header (%zu of steps) for %.1f s\n", i + 1, bytes, steps,
                    seconds);
        const std::string what = "game " + std::to_string(i + 1);
        EXPECT_LE(header, 18u) << what;
        // The steps of the window's first half minute follow its pace as they learn it; later ones
        // hold it.
        if (i > 0 && kept[i - 1].runFrames >= 60 * 30) {
            EXPECT_LE(static_cast<double>(steps), 4.0 + 0.5 * seconds)
                << what << ": " << r.steps.size() << " runs";
        }
        EXPECT_LE(static_cast<double>(bytes), 4.0 + 3.0 * seconds)
            << what << ": " << bytes << " bytes for " << seconds << " s, " << r.steps.size() << " runs, "
            << r.events.size() << " events";
        EXPECT_EQ(PlayBack(r), r.points) << what;
        allSeconds += seconds;
        allBytes += bytes;
    }
    std::printf("%zu games, %.0f s: %.2f bytes a second past the header\n", kept.size(), allSeconds,
                static_cast<double>(allBytes) / allSeconds);
    EXPECT_LE(static_cast<double>(allBytes), 2.0 * allSeconds);
}

}  // namespace
}  // namespace tumbler
