// The whole game, headless, as the runner plays it: the start-up from nothing to the first frame
// (content, synthesised sounds, every slice pool, the scene), one frame of autoplayed play at 60 fps,
// and the heap allocations of steady play, counted by the test support's operator new.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "game/Tumbler.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/FrameEvents.h"

namespace {

using namespace tumbler;
using Clock = std::chrono::steady_clock;

RunnerOptions AutoplayOptions() {
    RunnerOptions o;
    o.seed = 1;
    o.fps = 60.0;
    o.autoplay = true;
    return o;
}

// The slices of every pool: a pool that a new fastest pace used up grows by one, the one allocation
// play plans for.
std::size_t PooledSlices(const Tumbler& game) {
    std::size_t n = 0;
    for (const auto& pool : game.SlicesPools())
        n += pool.size();
    return n;
}

bool InPlay(const HeadlessSession& s) {
    const Tumbler& game = *s.Scene().game;
    return game.GameInProgress() && game.LevelReady();
}

// Everything a run does before its first frame is shown, and that frame.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    std::optional<HeadlessSession> session;
    long allocations = 0;
    for (auto _ : state) {
        const long before = test::AllocationsSoFar();
        session.emplace(AutoplayOptions(), InputScript{});
        session->GetWorld().Logger().SetEchoToStderr(false);
        std::string error;
        if (!session->Open(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        session->StepFrame();
        allocations = test::AllocationsSoFar() - before;
        benchmark::DoNotOptimize(session->Scene().game);
        state.PauseTiming();
        session.reset();  // the world's teardown and the scratch folder's removal are no start-up
        state.ResumeTiming();
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame of play at 60 fps under the autoplayer: bouncing, smashing, fever, zones, new slices at
// the bottom, pass and break animations. Frames outside play (the continue offer, the end-of-game
// sequence, the second before the ball moves) run untimed. Counters: the median and 99th percentile
// timed frame, the median of the world's step alone (the frame without the autoplayer's look at the
// tower, six ray casts) and of the input alone (that look); the allocations per steady frame (neither a
// bounce nor the end of a game, which writes the analytics log and the top score); the allocations of those
// two kinds of frame over the whole run; the fever's frames on their own (their median and their allocations,
// bounces and ends aside); and the frames in which a used-up slice pool grew, with what they allocated (the
// slice's generation), apart from all the others.
void BM_AutoplayFrame(benchmark::State& state) {
    HeadlessSession session(AutoplayOptions(), InputScript{});
    session.GetWorld().Logger().SetEchoToStderr(false);
    std::string error;
    if (!session.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameEvents& events = session.GetWorld().Service<FrameEvents>();
    auto step = [&] {
        session.StepFrame();
        events.Clear();
    };
    // Counted from the first frame of the first game on: every buffer of steady play is sized at
    // start-up; only a used-up slice pool still grows.
    std::vector<double> frameMicros, stepMicros, decideMicros;
    frameMicros.reserve(1u << 20);
    stepMicros.reserve(1u << 20);
    decideMicros.reserve(1u << 20);
    long steady = 0, bounces = 0, ends = 0, fever = 0, frames = 0, steadyFrames = 0, feverFrames = 0;
    long growth = 0, growths = 0;
    std::vector<double> feverMicros;
    feverMicros.reserve(1u << 18);
    for (auto _ : state) {
        if (!InPlay(session)) {
            state.PauseTiming();
            while (!InPlay(session))
                step();
            state.ResumeTiming();
        }
        const Tumbler& game = *session.Scene().game;
        const bool inFever = game.m_feverActive != nullptr && game.m_feverActive->Value;
        const std::size_t pooled = PooledSlices(game);
        const long before = test::AllocationsSoFar();
        const Clock::time_point start = Clock::now();
        session.ApplyInput();
        const Clock::time_point stepped = Clock::now();
        session.StepWorld();
        const Clock::time_point end = Clock::now();
        const long made = test::AllocationsSoFar() - before;
        if (PooledSlices(game) != pooled) {
            growth += made;
            ++growths;
        } else if (events.Contains("GameOver(true)") || events.Contains("GameOver(false)")) {
            ends += made;
        } else if (events.Contains("Bounce")) {
            bounces += made;
        } else if (inFever) {
            fever += made;
            ++feverFrames;
        } else {
            steady += made;
            ++steadyFrames;
        }
        events.Clear();
        if (frameMicros.size() < frameMicros.capacity()) {
            frameMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            stepMicros.push_back(std::chrono::duration<double, std::micro>(end - stepped).count());
            decideMicros.push_back(std::chrono::duration<double, std::micro>(stepped - start).count());
        }
        if (inFever && feverMicros.size() < feverMicros.capacity())
            feverMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++frames;
    }
    if (frameMicros.empty())
        return;
    auto percentile = [](std::vector<double>& v, double q) {
        const auto at = static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), v.begin() + at, v.end());
        return v[static_cast<std::size_t>(at)];
    };
    state.counters["p50_us"] = percentile(frameMicros, 0.5);
    state.counters["p99_us"] = percentile(frameMicros, 0.99);
    state.counters["step_p50_us"] = percentile(stepMicros, 0.5);
    state.counters["input_p50_us"] = percentile(decideMicros, 0.5);
    state.counters["allocs_per_steady_frame"] =
        steadyFrames > 0 ? static_cast<double>(steady) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["bounce_allocs"] = static_cast<double>(bounces);
    state.counters["fever_allocs"] = static_cast<double>(fever);
    state.counters["fever_frames"] = static_cast<double>(feverFrames);
    if (!feverMicros.empty())
        state.counters["fever_p50_us"] = percentile(feverMicros, 0.5);
    state.counters["game_end_allocs"] = static_cast<double>(ends);
    state.counters["pool_growths"] = static_cast<double>(growths);
    state.counters["pool_growth_allocs"] = static_cast<double>(growth);
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_AutoplayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
