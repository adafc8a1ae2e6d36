// The whole game, headless, as the runner plays it: the start-up from nothing to the first frame
// (content, synthesised sounds, every slice pool, the scene), one frame of autoplayed play at 60 fps,
// and the heap allocations of steady play. This file replaces operator new for the whole benchmark
// binary to count allocations; no other file of the binary may replace it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/Tumbler.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/FrameEvents.h"

namespace {
long g_allocations = 0;  // the benchmarks run on one thread
bool g_trace = false; bool g_in = false;
}
#include <execinfo.h>
#include <unistd.h>
namespace {
void* Allocate(std::size_t size) {
    ++g_allocations;
    if (g_trace && !g_in) { g_in = true; void* buf[24]; int n = backtrace(buf, 24); char m[64]; int k = snprintf(m, 64, "=== alloc %zu\n", size); write(2, m, k); backtrace_symbols_fd(buf, n, 2); g_in = false; }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    std::abort();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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

bool InPlay(const HeadlessSession& s) {
    const Tumbler& game = *s.Scene().game;
    return game.GameInProgress() && game.LevelReady();
}

// Everything a run does before its first frame is on screen, and that frame.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    std::optional<HeadlessSession> session;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations;
        session.emplace(AutoplayOptions(), InputScript{});
        std::string error;
        if (!session->Open(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        session->StepFrame();
        allocations = g_allocations - before;
        benchmark::DoNotOptimize(session->Scene().game);
        state.PauseTiming();
        session.reset();  // the world's teardown and the scratch folder's removal are not start-up
        state.ResumeTiming();
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame of play at 60 fps under the autoplayer: bouncing, smashing, fever, zones, new slices at
// the bottom, pass and break animations. Frames outside play (the continue offer, the end-of-game
// sequence) run untimed. Counters: the median and 99th percentile frame, and the heap allocations
// per timed frame, apart from those of frames with a bounce (the one allowed: a new splat when the
// splat pool has none free) and with them.
void BM_AutoplayFrame(benchmark::State& state) {
    HeadlessSession session(AutoplayOptions(), InputScript{});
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
    // Warm up through a whole game and its end, so every buffer has had its first use.
    for (int i = 0; i < (getenv("NOWARM") ? 0 : 60 * 60); ++i) step();

    std::vector<double> frameMicros;
    frameMicros.reserve(1u << 20);
    long steadyAllocations = 0, bounceAllocations = 0, frames = 0;
    for (auto _ : state) {
        if (!InPlay(session)) {
            state.PauseTiming();
            while (!InPlay(session)) step();
            state.ResumeTiming();
        }
        const long before = g_allocations;
        const Clock::time_point start = Clock::now();
        g_trace = getenv("ALLOC_TRACE") != nullptr;
        session.StepFrame();
        g_trace = false;
        if (getenv("ALLOC_TRACE")) { const char* ev = events.Contains("Bounce") ? "=== frame bounce\n" : events.Contains("GameOver(true)") ? "=== frame over\n" : "=== frame steady\n"; write(2, ev, strlen(ev)); }
        const Clock::time_point end = Clock::now();
        const long made = g_allocations - before;
        (events.Contains("Bounce") || events.Contains("GameOver(true)") ? bounceAllocations : steadyAllocations) += made;
        events.Clear();
        if (frameMicros.size() < frameMicros.capacity()) {
            frameMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        ++frames;
    }
    if (frames == 0) return;
    auto percentile = [&](double q) {
        auto at = frameMicros.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(frameMicros.size() - 1));
        std::nth_element(frameMicros.begin(), at, frameMicros.end());
        return *at;
    };
    state.counters["p50_us"] = percentile(0.5);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["allocs_per_frame"] = static_cast<double>(steadyAllocations) / static_cast<double>(frames);
    state.counters["bounce_allocs"] = static_cast<double>(bounceAllocations);
    state.counters["points"] = session.Scene().game->Points();
}
BENCHMARK(BM_AutoplayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
