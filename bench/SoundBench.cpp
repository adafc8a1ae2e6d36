#include <benchmark/benchmark.h>

#include <string>

#include "sound/SoundSynthesizer.h"

namespace {

// One clip, by its index in ClipNames(); the start-up budget covers all of them together.
void BM_SynthesizeClip(benchmark::State& state) {
    const std::string name = tumbler::ClipNames()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(name);
    for (auto _ : state)
        benchmark::DoNotOptimize(tumbler::Synthesize(name).samples.data());
}
BENCHMARK(BM_SynthesizeClip)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void BM_SynthesizeAllClips(benchmark::State& state) {
    const auto names = tumbler::ClipNames();
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(tumbler::Synthesize(name).samples.data());
    }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

}  // namespace
