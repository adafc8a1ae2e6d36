#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "geometry/HelixSliceGenerator.h"
#include "platform/World.h"

namespace {

using tumbler::Curve;
using tumbler::SliceThemeDescription;

SliceThemeDescription Theme(int segments, int subSegments, bool straight, bool curved) {
    SliceThemeDescription t;
    t.SegmentsCount = segments;
    t.SubSegmentsCount = subSegments;
    t.StraightSegment = straight;
    if (curved) {
        t.OuterLine = Curve({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
        t.OuterMultiplication = 1.5f;
        t.InnerLine = Curve::Linear(0, 0, 1, 1);
        t.InnerMultiplication = -0.5f;
    }
    return t;
}

// Four shapes of theme, as a tower's content holds them.
const std::vector<SliceThemeDescription>& Themes() {
    static const std::vector<SliceThemeDescription> themes{
        Theme(8, 6, false, false), Theme(10, 4, true, false), Theme(12, 3, false, true),
        Theme(6, 8, true, true)};
    return themes;
}

constexpr int kPoolSize = 40;

// Start-up: one pool of 40 slices per theme, each set up once and hidden as the tower does.
void BM_GenerateSlicePools(benchmark::State& state) {
    auto material = std::make_shared<tumbler::Material>();
    tumbler::ColorScheme scheme;
    for (auto _ : state) {
        auto world = std::make_unique<tumbler::World>();
        for (const SliceThemeDescription& theme : Themes()) {
            for (int i = 0; i < kPoolSize; ++i) {
                tumbler::HelixSlice& slice = tumbler::HelixSliceGenerator::GenerateSlice(
                    *world, 2.0f, theme, material, nullptr, scheme);
                slice.Setup(0, 0.0f, 0);
                slice.SaveDefaultTransforms();
                slice.Node().SetActive(false);
            }
        }
        benchmark::DoNotOptimize(world->NodeCount());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetLabel("4 themes x 40 slices");
}
BENCHMARK(BM_GenerateSlicePools)->Unit(benchmark::kMillisecond);

// The per-frame glow of the top slice, for each theme shape.
void BM_TopSliceGlow(benchmark::State& state) {
    const SliceThemeDescription& theme = Themes()[static_cast<std::size_t>(state.range(0))];
    tumbler::World world;
    tumbler::ColorScheme scheme;
    tumbler::HelixSlice& slice = tumbler::HelixSliceGenerator::GenerateSlice(
        world, 2.0f, theme, std::make_shared<tumbler::Material>(), nullptr, scheme);
    slice.Setup(0, 0.0f, 0b0101);
    std::size_t vertices = 0;
    for (const auto& bit : slice.Bits())
        vertices += bit->Points.size();
    float y = 0.0f;
    for (auto _ : state) {
        slice.SetGlow(10.0f, {0.0f, y, -7.0f});
        y = y > 1.0f ? 0.0f : y + 0.01f;
    }
    state.SetLabel(std::to_string(theme.SegmentsCount) + "x" + std::to_string(theme.SubSegmentsCount) + ", " +
                   std::to_string(vertices) + " vertices");
}
BENCHMARK(BM_TopSliceGlow)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
