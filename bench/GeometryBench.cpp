#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "geometry/HelixSliceGenerator.h"
#include "platform/Physics.h"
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

// The per-frame glow of the top slice, for each theme shape, read back as a draw reads it (the blend
// is made at that read).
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
        for (const auto& bit : slice.Bits())
            benchmark::DoNotOptimize(bit->Mesh->Colors8().data());
        y = y > 1.0f ? 0.0f : y + 0.01f;
    }
    state.SetLabel(std::to_string(theme.SegmentsCount) + "x" + std::to_string(theme.SubSegmentsCount) + ", " +
                   std::to_string(vertices) + " vertices");
}
BENCHMARK(BM_TopSliceGlow)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

// A frame of the turning tower while slices fly apart: 23 slices in a turning tower, `range(0)` more
// breaking away (each started again as it lands), the routines' step and the seven ray casts of a
// play frame (the autoplayer's six probes and the ball's shadow). The frame's cost should not grow
// with the slices in flight.
void BM_FrameWithSlicesFlying(benchmark::State& state) {
    const auto flying = static_cast<int>(state.range(0));
    tumbler::World world;
    auto material = std::make_shared<tumbler::Material>();
    tumbler::ColorScheme scheme;
    tumbler::SceneNode& tower = world.CreateNode("Tower");
    std::vector<tumbler::HelixSlice*> fliers;
    for (int i = 0; i < 23 + flying; ++i) {
        tumbler::HelixSlice& slice =
            tumbler::HelixSliceGenerator::GenerateSlice(world, 2.0f, Themes()[0], material, nullptr, scheme);
        slice.SaveDefaultTransforms();
        slice.ReserveAnimations(static_cast<std::size_t>(2 * flying + 2));
        slice.Node().SetParent(&tower, false);
        slice.Setup(i < flying ? 0 : i - flying, 0.0f, 0b1000100);
        if (i < flying)
            fliers.push_back(&slice);
    }
    const tumbler::Physics& physics = world.Service<tumbler::Physics>();
    // The fliers break away one frame apart and start again once landed, so they stay spread out.
    auto launch = [&](tumbler::HelixSlice& s, float delay) {
        s.Node().SetParent(&tower, false);
        s.Node().SetActive(true);
        s.Setup(0, 0.0f, 0b1000100);
        s.SetActive(true);
        s.BreakAnimation(delay);
    };
    for (int i = 0; i < flying; ++i)
        launch(*fliers[static_cast<std::size_t>(i)], static_cast<float>(i) / 60.0f);
    float angle = 0.0f;
    int hits = 0;
    for (auto _ : state) {
        tower.SetLocalEulerAngles({0.0f, angle += 1.5f, 0.0f});
        world.Step(1.0f / 60.0f);
        for (float lead : {0.0f, 9.0f, -5.0f}) {
            const tumbler::Vec3 probe = tumbler::RotateAboutY({0.0f, 1.0f, -7.0f}, lead);
            tumbler::RaycastHit hit;
            hits += physics.Raycast(probe, tumbler::Vec3::Down(), 40.0f, hit) ? 1 : 0;
            hits += physics.Raycast({probe.x, hit.point.y - 2.2f, probe.z}, tumbler::Vec3::Down(), 40.0f, hit)
                        ? 1
                        : 0;
        }
        tumbler::RaycastHit shadow;
        hits += physics.Raycast({0.0f, 1.0f, -7.0f}, tumbler::Vec3::Down(), 13.0f, shadow) ? 1 : 0;
        state.PauseTiming();
        for (tumbler::HelixSlice* s : fliers) {
            if (!s->Active()) {
                s->Reset();
                launch(*s, 0.0f);
            }
        }
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
}
BENCHMARK(BM_FrameWithSlicesFlying)->Arg(0)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
