// A splat hangs under the slice the ball's shadow fell on, which can be a slice flying apart, while
// the top slice lists it; the top slice's next reset destroys it. The flying slice must not touch the
// piece that has gone, and still ends its flight whole. (Found by the thousand-game soak under ASan.)

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "geometry/ColorScheme.h"
#include "geometry/HelixSlice.h"
#include "geometry/HelixSliceGenerator.h"
#include "platform/Material.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"

namespace tumbler {
namespace {

ColorScheme Plain() {
    const std::vector<Color8> palette(3, Color8(200, 100, 50, 255));
    ColorScheme s;
    s.RegularColors = s.ObstacleColors = s.RegularGlowColors = s.ObstacleGlowColors = palette;
    return s;
}

TEST(SplatOnAnotherSlice, ItsDestructionMidFlightLeavesTheFlyingSliceWhole) {
    World world;
    world.Logger().SetEchoToStderr(false);
    SliceThemeDescription theme;
    theme.SegmentsCount = 8;
    theme.SubSegmentsCount = 2;
    const ColorScheme scheme = Plain();
    auto material = std::make_shared<Material>();
    HelixSlice& flying = HelixSliceGenerator::GenerateSlice(world, 2.0f, theme, material, material, scheme);
    HelixSlice& top = HelixSliceGenerator::GenerateSlice(world, 2.0f, theme, material, material, scheme);
    for (HelixSlice* slice : {&flying, &top}) {
        slice->Setup(slice == &flying ? 0 : 1, 0.0f, 0);
        slice->SetActive(true);  // in the tower, as the game takes them
    }

    SceneNode& splat = world.CreateNode("Splat", &flying.Node());
    splat.AddComponent<SpriteDisplay>();
    top.AddSplat(splat);
    flying.PassAnimation(0.0f);
    world.Step(0.02f);  // the flight takes its pieces, the splat among them
    top.Reset();        // and the splat goes with the top slice's reset
    for (int frame = 0; frame < 60 && flying.Active(); ++frame)
        world.Step(0.02f);

    EXPECT_FALSE(flying.Active());
    EXPECT_TRUE(top.m_splats.empty());
    for (const auto& bit : flying.Bits())
        EXPECT_EQ(bit->MeshObject->LocalScale().x, 0.0f);
}

}  // namespace
}  // namespace tumbler
