// The backdrop's flake field: every live flake drifts once a frame, whether its field or its own update
// comes first, and a flake the camera has left far behind is placed again below the camera before it
// drifts.

#include <gtest/gtest.h>

#include "platform/World.h"
#include "scene/FlakeField.h"
#include "support/Approx.h"
#include "tower/Particle.h"

namespace tumbler {
namespace {

constexpr float kStep = 0.02f;

TEST(FlakeField, DriftsItsLiveFlakesOnceAFrameAndPlacesLeftBehindOnesBelowTheCamera) {
    World world;
    SceneNode& rig = world.CreateNode("Rig");
    Particle& early = world.CreateNode("Early").AddComponent<Particle>();  // updated before the field
    SceneNode& node = world.CreateNode("Flakes");
    node.SetLocalPlacement({0.0f, 5.0f, 0.0f}, Quat::Euler({0.0f, 30.0f, 0.0f}), Vec3::One());
    FlakeField& field = node.AddComponent<FlakeField>();
    field.camera = &rig;
    Particle* flakes[3];
    for (Particle*& f : flakes) {
        f = &world.CreateNode("Flake", &node).AddComponent<Particle>();
        field.flakes.push_back(f);
    }
    field.flakes.push_back(&early);
    world.Step(kStep);
    for (Particle* f : flakes)
        f->Reset(0.0f);
    early.Reset(0.0f);
    const Vec3 earlyStart = early.Node().Position();
    flakes[1]->SetEnabled(false);
    flakes[2]->Node().SetPosition({0.0f, 100.0f, 0.0f});  // far above the camera
    const Vec3 start[2] = {flakes[0]->Node().Position(), flakes[1]->Node().Position()};

    constexpr int kFrames = 25;
    for (int i = 0; i < kFrames; ++i)
        world.Step(kStep);
    const float time = kStep * kFrames;
    EXPECT_TRUE(test::Near(flakes[0]->Node().Position(), start[0] + flakes[0]->Speed() * time, 1e-2f));
    EXPECT_TRUE(test::Near(early.Node().Position(), earlyStart + early.Speed() * time, 1e-2f));
    EXPECT_EQ(flakes[1]->Node().Position(), start[1]);  // not live: not moved
    const float y = flakes[2]->Node().Position().y;
    EXPECT_LE(y, -200.0f + 1.0f);
    EXPECT_GE(y, -400.0f - 1.0f);
}

}  // namespace
}  // namespace tumbler
