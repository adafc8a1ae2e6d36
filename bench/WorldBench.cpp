#include <benchmark/benchmark.h>

#include "platform/World.h"

namespace {
class Spinner : public tumbler::Component {
public:
    void Update() override { Node().SetLocalEulerAngles({0.0f, angle += 1.0f, 0.0f}); }
    float angle = 0.0f;
};

// One frame of a world with a few hundred updating nodes: the engine's own per-frame cost.
void BM_WorldFrame(benchmark::State& state) {
    tumbler::World world;
    for (int i = 0; i < state.range(0); ++i)
        world.CreateNode("n").AddComponent<Spinner>();
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_WorldFrame)->Arg(100)->Arg(1000);
}  // namespace
