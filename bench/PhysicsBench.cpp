#include <benchmark/benchmark.h>

#include <limits>
#include <memory>
#include <vector>

#include "platform/MeshCollider.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace {

using namespace tumbler;

constexpr int kSlices = 23;
constexpr int kBits = 8;
constexpr int kSteps = 12;  // 12 steps x 8 + 2 end caps x 2 = 100 triangles
constexpr float kInner = 4.0f, kOuter = 10.0f, kThickness = 0.5f;

// One 45-degree segment of a flat ring: top, bottom, outer and inner walls, two end caps.
std::shared_ptr<Mesh> RingSegment() {
    std::vector<Vec3> p;
    for (int k = 0; k <= kSteps; ++k) {
        float a = 45.0f * static_cast<float>(k) / kSteps;
        for (float y : {0.0f, -kThickness}) {
            p.push_back(RotateAboutY({0, y, kOuter}, a));
            p.push_back(RotateAboutY({0, y, kInner}, a));
        }
    }
    // Vertex (k, corner): corner 0 top-outer, 1 top-inner, 2 bottom-outer, 3 bottom-inner.
    auto v = [](int k, int corner) { return static_cast<std::uint32_t>(k * 4 + corner); };
    std::vector<std::uint32_t> t;
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        t.insert(t.end(), {a, b, c, a, c, d});
    };
    for (int k = 0; k < kSteps; ++k) {
        quad(v(k, 0), v(k + 1, 0), v(k + 1, 1), v(k, 1));  // top
        quad(v(k, 2), v(k, 3), v(k + 1, 3), v(k + 1, 2));  // bottom
        quad(v(k, 0), v(k, 2), v(k + 1, 2), v(k + 1, 0));  // outer wall
        quad(v(k, 1), v(k + 1, 1), v(k + 1, 3), v(k, 3));  // inner wall
    }
    quad(v(0, 0), v(0, 1), v(0, 3), v(0, 2));
    quad(v(kSteps, 0), v(kSteps, 2), v(kSteps, 3), v(kSteps, 1));
    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions(p);
    mesh->SetTriangles(t);
    return mesh;
}

// The play tower: slice i at height -2.5 i turned by -5 i degrees; its bits share one mesh.
SceneNode& BuildTower(World& world) {
    SceneNode& tower = world.CreateNode("tower");
    for (int i = 0; i < kSlices; ++i) {
        SceneNode& slice = world.CreateNode("slice", &tower);
        slice.SetLocalPosition({0, -2.5f * static_cast<float>(i), 0});
        slice.SetLocalEulerAngles({0, -5.0f * static_cast<float>(i), 0});
        auto mesh = RingSegment();
        for (int j = 0; j < kBits; ++j) {
            SceneNode& bit = world.CreateNode("Regular", &slice);
            bit.SetLocalEulerAngles({0, 45.0f * static_cast<float>(j), 0});
            bit.AddComponent<MeshCollider>(mesh);
        }
    }
    return tower;
}

// The ball's downward ray from just above it, over the ring at z = -7.
void Cast(benchmark::State& state, bool turnTower) {
    World world;
    SceneNode& tower = BuildTower(world);
    const Physics& physics = world.Service<Physics>();
    float reach =
        state.range(0) > 0 ? static_cast<float>(state.range(0)) : std::numeric_limits<float>::infinity();
    float angle = 0.0f;
    int hits = 0;
    for (auto _ : state) {
        // Turning the tower dirties every bit's world transform, as each play frame does.
        if (turnTower)
            tower.SetLocalEulerAngles({0, angle += 1.0f, 0});
        RaycastHit hit;
        hits += physics.Raycast({0, 4, -7}, Vec3::Down(), reach, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    if (hits != state.iterations())
        state.SkipWithError("the ray missed the top slice");
    state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
}

void BM_RaycastDown(benchmark::State& state) {
    Cast(state, false);
}
void BM_RaycastDownTurningTower(benchmark::State& state) {
    Cast(state, true);
}

// 13: the reach of the ball's ray with a shadow distance of 10 (plus 3); 0: unlimited.
BENCHMARK(BM_RaycastDown)->Arg(13)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RaycastDownTurningTower)->Arg(13)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
