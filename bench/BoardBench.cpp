// What a board server pays to verify a score: a replay played to its end in a fresh world, as the
// worker plays it (in process, the pure cost of the run), and the worker itself (a process started,
// its content loaded, the replay played, its summary read). Counters: seconds of CPU per minute of
// play, and how many times faster than real time one core verifies.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <optional>
#include <string>

#include "hosts/headless/HeadlessSession.h"
#include "hosts/headless/ReplayInput.h"
#include "shell/Replay.h"

#if defined(TUMBLER_HEADLESS_BINARY)
#include "server/Verifier.h"
#endif

namespace tumbler {
namespace {

// A long autoplayed game: the autoplayer's aim rises with the seed's draws.
const Replay& LongGame() {
    static const Replay game = [] {
        std::optional<Replay> best;
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            RunnerOptions options;
            options.seed = seed;
            options.autoplay = true;
            HeadlessSession session(options, {});
            std::string error;
            if (!session.Open(error))
                break;
            for (int f = 0; f < 60 * 600 && session.Replays()->GamesEnded() == 0; ++f)
                session.StepFrame();
            const auto& last = session.Replays()->LastEnded();
            if (last && (!best || last->Frames() > best->Frames()))
                best = last;
        }
        return best.value_or(Replay{});
    }();
    return game;
}

double PlaySeconds(const Replay& r) {
    double seconds = 0.0;
    for (const ReplayStepRun& run : r.steps)
        seconds += static_cast<double>(run.frames) * static_cast<double>(run.step);
    return seconds;
}

double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Report(benchmark::State& state, double cpu, double played) {
    state.counters["cpu_s_per_play_min"] = cpu / played * 60.0;
    state.counters["x_real_time_per_core"] = played / cpu;
    state.counters["play_s"] = played / static_cast<double>(state.iterations());
}

void BM_VerifyReplayInProcess(benchmark::State& state) {
    const Replay& game = LongGame();
    double played = 0.0;
    const double before = CpuSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        RunnerOptions options;
        options.seed = game.gameSeed;
        options.frames = game.Frames();
        HeadlessSession session(options, {});
        session.PlayReplay(game);
        std::string error;
        if (!session.Open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        while (!session.Playback()->Done())
            session.StepFrame();
        benchmark::DoNotOptimize(session.Scene().game);
        played += PlaySeconds(game);
    }
    Report(state, CpuSeconds(RUSAGE_SELF) - before, played);
}
BENCHMARK(BM_VerifyReplayInProcess)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

#if defined(TUMBLER_HEADLESS_BINARY)
void BM_VerifyReplayWorker(benchmark::State& state) {
    const Replay& game = LongGame();
    const std::string payload = ReplayCodec::Base64UrlEncode(ReplayCodec::Encode(game));
    const board::Verifier verifier(TUMBLER_HEADLESS_BINARY, board::VerifierLimits{});
    double played = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        const board::Verdict v = verifier.Verify(payload);
        if (v.kind != board::Verdict::Kind::Verified || v.points != game.points) {
            state.SkipWithError(("not verified: " + v.reason).c_str());
            return;
        }
        cpu += v.cpuSeconds;
        played += PlaySeconds(game);
    }
    Report(state, cpu, played);
}
BENCHMARK(BM_VerifyReplayWorker)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
#endif

}  // namespace
}  // namespace tumbler
