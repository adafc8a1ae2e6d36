#pragma once
// Themes, colour schemes and a world for the slice and generator tests.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/ColorScheme.h"
#include "geometry/HelixSlice.h"
#include "geometry/HelixSliceGenerator.h"
#include "geometry/SliceThemeDescription.h"
#include "platform/Material.h"
#include "platform/MeshDisplay.h"
#include "platform/World.h"

namespace tumbler::test {

inline SliceThemeDescription FlatTheme(int segments, int subSegments, bool straight) {
    SliceThemeDescription t;
    t.SegmentsCount = segments;
    t.SubSegmentsCount = subSegments;
    t.StraightSegment = straight;
    return t;
}

// Outer wall pushed out by t x multiplication across the bit.
inline SliceThemeDescription RampTheme(int segments, int subSegments, bool straight, float multiplication) {
    SliceThemeDescription t = FlatTheme(segments, subSegments, straight);
    t.OuterLine = Curve::Linear(0, 0, 1, 1);
    t.OuterMultiplication = multiplication;
    t.InnerLine = Curve::Linear(0, 5, 1, 5);  // ignored: the inner multiplication is 0
    return t;
}

// Every entry of every palette differs, so a vertex colour tells palette and index apart.
inline ColorScheme DistinctScheme(std::uint8_t shift) {
    ColorScheme s;
    auto palette = [shift](std::uint8_t base) {
        return std::vector<Color8>{Color8(static_cast<std::uint8_t>(base + shift), 10, 200, 255),
                                   Color8(static_cast<std::uint8_t>(base + shift), 20, 150, 255),
                                   Color8(static_cast<std::uint8_t>(base + shift), 30, 100, 255)};
    };
    s.RegularColors = palette(10);
    s.ObstacleColors = palette(50);
    s.RegularGlowColors = palette(90);
    s.ObstacleGlowColors = palette(130);
    return s;
}

// Horizontal distance from the tower axis and the angle about it, degrees (Rot(a) turns +x towards -z).
inline float RadiusOf(Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
inline float AngleOf(Vec3 v) {
    return std::atan2(-v.z, v.x) * kRad2Deg;
}

// A bit's mesh display and the vertex positions as built, before centring.
inline const MeshDisplay& DisplayOf(const SceneNode& bit) {
    return *bit.GetComponent<MeshDisplay>();
}
inline std::vector<Vec3> BuiltPositions(const SceneNode& bit, float height) {
    Vec3 centre = bit.LocalPosition() + Vec3{0, height, 0};
    std::vector<Vec3> out;
    for (Vec3 v : DisplayOf(bit).mesh->Positions())
        out.push_back(v + centre);
    return out;
}

// Quads of a bit in append order: start cap 0, end cap 1, then per step top, bottom, inner, outer.
inline std::size_t TopQuad(std::size_t step) {
    return 2 + 4 * step;
}
inline std::size_t BottomQuad(std::size_t step) {
    return 3 + 4 * step;
}
inline std::size_t InnerQuad(std::size_t step) {
    return 4 + 4 * step;
}
inline std::size_t OuterQuad(std::size_t step) {
    return 5 + 4 * step;
}

class SliceTest : public ::testing::Test {
protected:
    HelixSlice& MakeSlice(int segments, int subSegments = 1) {
        return HelixSliceGenerator::GenerateSlice(world, 2.0f, FlatTheme(segments, subSegments, false),
                                                  material, nullptr, scheme);
    }
    World world;
    // The test reaches the shell through its static entry points between the world's frames.
    World::Scope current{world};
    std::shared_ptr<Material> material = std::make_shared<Material>();
    ColorScheme scheme = DistinctScheme(0);
};

}  // namespace tumbler::test
