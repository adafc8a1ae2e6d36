// The recorder: what the host wrote into the input state before a frame comes back as events that
// leave a fresh input state with exactly the same flags, steps collapse into runs, and a run too
// long for a replay stops being recorded.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/InputState.h"
#include "platform/World.h"
#include "shell/ReplayRecorder.h"
#include "shell/StepQuantizer.h"

namespace tumbler {
namespace {

using Kind = ReplayEvent::Kind;

struct Flags {
    bool down, isDown, up;
    bool operator==(const Flags&) const = default;
};
Flags Of(const InputState& s) {
    return {s.PointerWentDown(), s.PointerIsDown(), s.PointerWentUp()};
}

void Replay(const std::vector<ReplayEvent>& events, std::uint32_t frame, InputState& input) {
    for (const ReplayEvent& e : events) {
        if (e.frame != frame)
            continue;
        if (e.kind == Kind::FingerDown || e.kind == Kind::PointerOnControl)
            input.OnPointerDown({});
        if (e.kind == Kind::FingerUp)
            input.OnPointerUp({});
        if (e.kind == Kind::Key)
            input.OnKeyDown(e.name);
    }
}

// Every way a host can move the pointer within a frame, from up and from down.
TEST(ReplayRecorder, TheEdgesOfEveryFrameReplayToTheSameInputFlags) {
    using Moves = std::function<void(InputState&)>;
    const std::vector<std::pair<const char*, Moves>> frames = {
        {"down", [](InputState& s) { s.OnPointerDown({}); }},
        {"nothing while held", [](InputState&) {}},
        {"up", [](InputState& s) { s.OnPointerUp({}); }},
        {"a tap inside one frame",
         [](InputState& s) {
             s.OnPointerDown({});
             s.OnPointerUp({});
         }},
        {"down, up and down again",
         [](InputState& s) {
             s.OnPointerDown({});
             s.OnPointerUp({});
             s.OnPointerDown({});
         }},
        {"up and down again",
         [](InputState& s) {
             s.OnPointerUp({});
             s.OnPointerDown({});
         }},
        {"up, down and up again",
         [](InputState& s) {
             s.OnPointerUp({});
             s.OnPointerDown({});
             s.OnPointerUp({});
         }},
        {"an up while up and keys",
         [](InputState& s) {
             s.OnPointerUp({});
             s.OnKeyDown("P");
             s.OnKeyDown("Escape");
         }},
    };
    World world;
    InputState live(world), replayed(world);
    ReplayRecorder recorder(9);
    recorder.StartGame(5, 1);
    for (std::uint32_t f = 0; f < frames.size(); ++f) {
        live.BeginFrame();
        frames[f].second(live);
        recorder.CaptureInput(live);
        recorder.RecordStep(1.0f / 60.0f);
    }
    auto replay = recorder.ReplayOf(0);
    ASSERT_TRUE(replay);
    // Recorded again frame by frame, so each frame's flags can be compared.
    InputState again(world);
    for (std::uint32_t f = 0; f < frames.size(); ++f) {
        live.BeginFrame();
        frames[f].second(live);
        again.BeginFrame();
        Replay(replay->events, f, again);
        EXPECT_EQ(Of(again), Of(live)) << frames[f].first;
        EXPECT_EQ(again.KeysWentDown(), live.KeysWentDown()) << frames[f].first;
    }
}

TEST(ReplayRecorder, PressesAndControlsAreNamedAndStepsCollapseIntoRuns) {
    World world;
    InputState input(world);
    ReplayRecorder recorder(0xABCD);
    recorder.StartGame(77, 2);
    recorder.RecordPress("ReviveButton");
    input.BeginFrame();
    input.OnPointerDown({});
    recorder.CaptureInput(input, "ButtonPause");
    for (int i = 0; i < 3; ++i)
        recorder.RecordStep(0.02f);
    recorder.RecordStep(0.015f);
    recorder.RecordStep(0.02f);
    input.BeginFrame();
    input.OnPointerUp({});
    recorder.CaptureInput(input);
    recorder.RecordStep(0.02f);

    auto r = recorder.ReplayOf(31);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gameSeed, 77u);
    EXPECT_EQ(r->simulation, Replay::kSimulationVersion);
    EXPECT_EQ(r->contentFingerprint, 0xABCDu);
    EXPECT_EQ(r->game, 2u);
    EXPECT_EQ(r->points, 31);
    EXPECT_EQ(r->steps, (std::vector<ReplayStepRun>{{3, 0.02f}, {1, 0.015f}, {2, 0.02f}}));
    EXPECT_EQ(r->events, (std::vector<ReplayEvent>{{0, Kind::Press, "ReviveButton"},
                                                   {0, Kind::PointerOnControl, "ButtonPause"},
                                                   {5, Kind::FingerUp, ""}}));
    EXPECT_EQ(recorder.Frames(), 6u);
}

TEST(ReplayRecorder, AGameTooLongForAReplayGivesNoneAndTheNextGameIsRecordedAgain) {
    World world;
    InputState input(world);
    ReplayRecorder recorder(1);
    recorder.StartGame(1, 1);
    // Each frame a press with a spelt-out name: some 20 bytes a frame.
    const std::string name = "AControlOfSeventeen";
    std::uint32_t frames = 0;
    while (!recorder.Full() && frames < 100'000) {
        recorder.RecordPress(name);
        recorder.RecordStep(frames % 2 ? 0.01f : 0.02f);
        ++frames;
    }
    EXPECT_TRUE(recorder.Full());
    EXPECT_FALSE(recorder.ReplayOf(0));
    // It stopped before what it holds would no longer encode within the limit.
    EXPECT_LT(frames, Replay::kMaxBytes / 20 + 10);
    EXPECT_GT(frames, Replay::kMaxBytes / 40);

    // A game that starts in the next frame, held from the one before, with a press of its own.
    input.BeginFrame();
    input.OnPointerDown({});
    recorder.CaptureInput(input);
    recorder.RecordStep(0.02f);
    input.BeginFrame();
    recorder.RecordPress("ReviveButton");
    recorder.CaptureInput(input);
    recorder.StartGame(42, 2);
    recorder.RecordStep(0.02f);
    recorder.RecordStep(0.02f);
    auto next = recorder.ReplayOf(7);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->gameSeed, 42u);
    EXPECT_EQ(next->game, 2u);
    EXPECT_TRUE(next->startsHeld);
    EXPECT_EQ(next->events, (std::vector<ReplayEvent>{{0, Kind::Press, "ReviveButton"}}));
    EXPECT_EQ(next->steps, (std::vector<ReplayStepRun>{{2, 0.02f}}));
    ReplayDecodeError error;
    EXPECT_TRUE(ReplayCodec::Decode(ReplayCodec::Encode(*next), error)) << error.message;
}

// Half an hour in a window whose frames jitter between 4 and 30 ms, a tap a second: the recorder
// keeps the whole game, in a few kilobytes.
TEST(ReplayRecorder, AThirtyMinuteGameInAJitteringWindowFits) {
    World world;
    InputState input(world);
    ReplayRecorder recorder(3);
    recorder.StartGame(9, 1);
    StepQuantizer quantizer;
    std::uint64_t lcg = 99;
    double seconds = 0.0;
    double nextTap = 1.0;
    while (seconds < 1800.0) {
        lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
        const double jitter = static_cast<double>(lcg >> 40) / static_cast<double>(1ull << 24);
        input.BeginFrame();
        if (seconds >= nextTap) {
            input.OnPointerDown({});
            input.OnPointerUp({});
            nextTap += 0.5 + jitter;
        }
        recorder.CaptureInput(input);
        const float step = quantizer.Next(static_cast<float>(0.004 + 0.026 * jitter));
        recorder.RecordStep(step);
        seconds += static_cast<double>(step);
    }
    ASSERT_FALSE(recorder.Full());
    auto replay = recorder.ReplayOf(100);
    ASSERT_TRUE(replay);
    const std::size_t bytes = ReplayCodec::Encode(*replay).size();
    std::printf("%zu bytes for %.0f s of play\n", bytes, seconds);
    EXPECT_LE(bytes, Replay::kMaxBytes / 4);
}

}  // namespace
}  // namespace tumbler
