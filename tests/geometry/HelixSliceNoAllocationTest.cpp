// The slice's per-frame work (glow, typing, splat fade, animation steps) must not allocate. This
// binary's operator new counts while a test asks it to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "geometry/SliceFixture.h"
#include "platform/SpriteDisplay.h"

namespace {
bool g_counting = false;
long g_allocations = 0;

void* Allocate(std::size_t size) {
    if (g_counting)
        ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    std::abort();  // the tests run without exceptions
}
}  // namespace

// Every unaligned form, so that each allocation and its release meet in the same pair.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace tumbler {
namespace {

// Allocations made while fn runs.
template <class Fn>
long AllocationsIn(Fn&& fn) {
    g_allocations = 0;
    g_counting = true;
    fn();
    g_counting = false;
    return g_allocations;
}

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
