// The slice's per-frame work (glow, typing, splat fade, animation steps) must not allocate. Allocations
// are counted by the test support's operator new.

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "SliceFixture.h"
#include "platform/SpriteDisplay.h"

namespace tumbler {
namespace {

using test::AllocationsIn;

class HelixSliceNoAllocation : public test::SliceTest {
protected:
    void SetUp() override {
        slice = &MakeSlice(8, 4);
        slice->Setup(0, 0, 0);
        slice->SaveDefaultTransforms();
        slice->SetActive(true);
        // One round of everything first: physics and routine storage grow once, at start-up.
        Exercise();
        world.Step(0.02f);
    }
    void Exercise() {
        slice->Setup(12, 0, 0b0101);
        slice->SwitchToCombo();
        slice->SwitchToRegular();
        slice->SetGlow(10, {0, 0, -7});
        slice->SetBit(2, eBitType::None);
        slice->SetBit(2, eBitType::Obstacle);
        slice->Setup(0b1);
    }
    HelixSlice* slice = nullptr;
};

TEST_F(HelixSliceNoAllocation, GlowAndTyping) {
    EXPECT_EQ(AllocationsIn([&] { slice->SetGlow(10, {0, -30, -7}); }), 0);
    EXPECT_EQ(AllocationsIn([&] { Exercise(); }), 0);
}

// Both sets of colour arrays are sized when the slice is built, so even the first change of scheme,
// which moves the palettes into the second set, allocates nothing.
TEST_F(HelixSliceNoAllocation, SchemeChangesFromTheFirstOn) {
    ColorScheme next = test::DistinctScheme(5);
    auto change = [&](const ColorScheme& s, bool fever) {
        slice->SetSrcColors(s.RegularColors, s.ObstacleColors, s.RegularGlowColors, s.ObstacleGlowColors,
                            fever);
    };
    EXPECT_EQ(AllocationsIn([&] {
                  change(next, false);
                  change(scheme, false);
                  change(next, true);
                  slice->SwitchToCombo();
              }),
              0);
}

TEST_F(HelixSliceNoAllocation, SplatFadeAndAnimationFrames) {
    SceneNode& splat = world.CreateNode("Splat", &slice->Node());
    splat.AddComponent<SpriteDisplay>();
    slice->AddSplat(splat);
    world.Step(0.02f);
    EXPECT_EQ(AllocationsIn([&] { world.Step(0.02f); }), 0);

    // Two slices flying apart at once. The routines' frames come from a pool filled at start-up;
    // the pieces, their velocities and spins go into buffers each slice sized as its bits and splats
    // were added.
    HelixSlice& other = MakeSlice(8, 4);
    other.Setup(1, 0, 0);
    other.SaveDefaultTransforms();
    other.SetActive(true);
    world.Step(0.02f);
    slice->ReserveAnimations(2);
    EXPECT_EQ(AllocationsIn([&] {
                  slice->PassAnimation(0);
                  other.BreakAnimation(0);
                  for (int i = 0; i < 5; ++i)
                      world.Step(0.02f);
              }),
              0);
}

}  // namespace
}  // namespace tumbler
