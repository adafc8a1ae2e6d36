/*
 * Builds single ring bits with HelixSliceGenerator::GenerateBit and checks the mesh corner by
 * corner: counts, positions, normals, colours and the node's placement. The fixture runs each bit
 * from angle 0 to one segment between radius 4 and radius 10, so expected values can be worked out
 * by hand. Vertices come in unshared groups of four: the start cap, the end cap, then four quads
 * for each step along the bit, which gives 8 + 16 x steps vertices. The last tests call the
 * generator's static vector helpers directly, without a scene.
 */
#include "geometry/HelixSliceGenerator.h"

#include <gtest/gtest.h>

#include <set>

#include "SliceFixture.h"
#include "platform/MeshCollider.h"
#include "support/Approx.h"

namespace tumbler {
namespace {

using test::AngleOf;
using test::BuiltPositions;
using test::DisplayOf;
using test::Near;
using test::RadiusOf;

// Each marker repeats its palette index in all four channels, so a vertex colour tells which
// palette entry the generator chose for it.
constexpr Color8 kTop{0, 0, 0, 0}, kOuter{1, 1, 1, 1}, kInner{2, 2, 2, 2};

class GenerateBit : public test::SliceTest {
protected:
    // The step is passed separately from the theme, so a test can ask for one that does not divide
    // the segment. The bit itself still ends at 360 / SegmentsCount, 45 degrees for 8 segments.
    SceneNode& Bit(const SliceThemeDescription& theme, float segmentAngle, float height = 2.0f) {
        float b = 360.0f / static_cast<float>(theme.SegmentsCount);
        return HelixSliceGenerator::GenerateBit(world, height, theme, 0, 0, 10, 4, 0, b, segmentAngle,
                                                material, kTop, kOuter, kInner);
    }
    SceneNode& Bit(const SliceThemeDescription& theme) {
        return Bit(theme, 360.0f / static_cast<float>(theme.SegmentsCount) /
                              static_cast<float>(theme.SubSegmentsCount));
    }
    // Works because quads share no vertices: corner 2 of quad 3 is simply vertex 14.
    static Vec3 Corner(const std::vector<Vec3>& v, std::size_t quad, std::size_t corner) {
        return v[quad * 4 + corner];
    }
};

TEST_F(GenerateBit, FlatArcBitHasTheDocumentedShapeAndPlacement) {
    SceneNode& bit = Bit(test::FlatTheme(8, 4, false));
    const Mesh& mesh = *DisplayOf(bit).mesh;
    // Four steps and two caps make 18 quads, hence 18 x 4 vertices and 18 x 6 triangle indices.
    EXPECT_EQ(mesh.VertexCount(), 72u);
    EXPECT_EQ(mesh.Triangles().size(), 108u);
    // The node sits in the middle of the bit's bounds: x runs from 4 cos 45 = 2.8284 to 10, z from
    // 0 to -7.0711, and y is half the height below zero.
    EXPECT_TRUE(Near(bit.LocalPosition(), {6.4142f, -1.0f, -3.5355f}));
    EXPECT_EQ(bit.Parent(), nullptr);
    EXPECT_TRUE(test::SameRotation(bit.LocalRotation(), Quat::Identity()));

    // These positions are in the frame before centring, with the low corners at y = 0 and the high
    // ones at y = 2. Growing angles turn towards negative z.
    const auto v = BuiltPositions(bit, 2.0f);
    EXPECT_TRUE(Near(Corner(v, test::TopQuad(0), 0), {10, 2, 0}));
    EXPECT_TRUE(Near(Corner(v, test::TopQuad(0), 1), {9.8079f, 2, -1.9509f}));
    EXPECT_TRUE(Near(Corner(v, test::TopQuad(0), 2), {3.9231f, 2, -0.7804f}));
    EXPECT_TRUE(Near(Corner(v, test::TopQuad(0), 3), {4, 2, 0}));

    EXPECT_TRUE(Near(Corner(v, 0, 0), {10, 0, 0}));
    EXPECT_TRUE(Near(Corner(v, 0, 1), {10, 2, 0}));
    EXPECT_TRUE(Near(Corner(v, 0, 2), {4, 2, 0}));
    EXPECT_TRUE(Near(Corner(v, 0, 3), {4, 0, 0}));
    // The end cap starts at its inner low corner, the start cap at its outer low one, so the two
    // wind in opposite directions and face away from each other.
    const float endRadii[] = {4, 4, 10, 10};
    const float endHeights[] = {0, 2, 2, 0};
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(AngleOf(Corner(v, 1, c)), 45.0f, 1e-4f);
        EXPECT_NEAR(RadiusOf(Corner(v, 1, c)), endRadii[c], 1e-4f);
        EXPECT_EQ(Corner(v, 1, c).y, endHeights[c]);
    }
}

TEST_F(GenerateBit, NormalsAreFixedOnCapsAndFacesAndPositionVectorsOnWalls) {
    SceneNode& bit = Bit(test::FlatTheme(8, 4, false));
    const auto& n = DisplayOf(bit).mesh->Normals();
    ASSERT_EQ(n.size(), 72u);
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(n[c], (Vec3{-1, 0, 0}));
        EXPECT_EQ(n[4 + c], (Vec3{1, 0, 0}));
        EXPECT_EQ(n[test::TopQuad(1) * 4 + c], (Vec3{0, 1, 0}));
        EXPECT_EQ(n[test::BottomQuad(1) * 4 + c], (Vec3{0, -1, 0}));
    }
    // Not unit vectors: the low corners themselves, as built (before centring).
    const Vec3 nearIn{4, 0, 0}, farIn = RotateAboutY({4, 0, 0}, 11.25f);
    const Vec3 nearOut{10, 0, 0}, farOut = RotateAboutY({10, 0, 0}, 11.25f);
    // The inner wall starts at its near corner and the outer wall at its far one. Low and high
    // corners of the same edge share one normal, so the y of the high corners never enters it.
    const std::size_t in = test::InnerQuad(0) * 4, out = test::OuterQuad(0) * 4;
    EXPECT_TRUE(Near(n[in + 0], nearIn));
    EXPECT_TRUE(Near(n[in + 1], farIn));
    EXPECT_TRUE(Near(n[in + 2], farIn));
    EXPECT_TRUE(Near(n[in + 3], nearIn));
    EXPECT_TRUE(Near(n[out + 0], farOut));
    EXPECT_TRUE(Near(n[out + 1], nearOut));
    EXPECT_TRUE(Near(n[out + 2], nearOut));
    EXPECT_TRUE(Near(n[out + 3], farOut));
}

TEST_F(GenerateBit, DisplayAndColliderShowOneMeshWithTheMaterial) {
    SceneNode& bit = Bit(test::FlatTheme(8, 4, false));
    const auto* collider = bit.GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    // Compares the mesh handles, not their contents: an equal copy in the collider would fail.
    EXPECT_EQ(collider->mesh, DisplayOf(bit).mesh);
    EXPECT_EQ(DisplayOf(bit).material, material);
}

TEST_F(GenerateBit, EveryVertexCarriesItsPaletteIndexInAllFourChannels) {
    SceneNode& bit = Bit(test::FlatTheme(8, 4, false));
    const auto& colors = DisplayOf(bit).mesh->Colors8();
    auto paletteOf = [](std::size_t quad) {
        if (quad < 2)
            return kOuter;
        // After the two caps each step adds top and bottom, inner wall, then outer wall. Quad 9
        // gives (9 - 2) % 4 = 3, the outer wall of step 1.
        switch ((quad - 2) % 4) {
            case 0:
            case 1:
                return kTop;
            case 2:
                return kInner;
            default:
                return kOuter;
        }
    };
    ASSERT_EQ(colors.size(), 72u);
    for (std::size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(colors[i], paletteOf(i / 4)) << "vertex " << i;
}

TEST_F(GenerateBit, StraightWallsFollowTheChord) {
    SceneNode& bit = Bit(test::FlatTheme(8, 2, true));
    const auto v = BuiltPositions(bit, 2.0f);
    ASSERT_EQ(v.size(), 8u + 16u * 2u);
    // The chord runs from (10, 0) to (7.0711, -7.0711) in x and z. Its midpoint lies at radius 10
    // cos 22.5 = 9.2388, where an arc would still be at 10.
    const Vec3 middleLow = Corner(v, test::OuterQuad(0), 3);  // far outer low of the first step
    EXPECT_TRUE(Near(middleLow, {8.5355f, 0, -3.5355f}));
    EXPECT_NEAR(RadiusOf(middleLow), 9.2388f, 1e-4f);
    EXPECT_TRUE(Near(Corner(v, test::OuterQuad(0), 0), {8.5355f, 2, -3.5355f}));
    EXPECT_TRUE(
        Near(Corner(v, test::OuterQuad(1), 1), middleLow + Vec3{0, 2, 0}));  // next step's near corner
}

TEST_F(GenerateBit, TheOuterProfilePushesArcCornersOutByTheirOwnAngle) {
    // The ramp adds 0 at the start edge and 2 at the end edge, so the middle at 22.5 degrees moves
    // out by 1. Neighbouring steps must agree on that shared edge or the wall would open.
    SceneNode& bit = Bit(test::RampTheme(8, 2, false, 2.0f));
    const auto v = BuiltPositions(bit, 2.0f);
    ASSERT_EQ(v.size(), 40u);
    const std::size_t o0 = test::OuterQuad(0), o1 = test::OuterQuad(1);
    EXPECT_NEAR(RadiusOf(Corner(v, o0, 1)), 10.0f, 1e-4f);  // near, start edge
    EXPECT_NEAR(RadiusOf(Corner(v, o0, 0)), 11.0f, 1e-4f);  // far, middle
    EXPECT_NEAR(RadiusOf(Corner(v, o1, 1)), 11.0f, 1e-4f);
    EXPECT_NEAR(RadiusOf(Corner(v, o1, 0)), 12.0f, 1e-4f);  // far, end edge
    EXPECT_NEAR(RadiusOf(Corner(v, 1, 2)), 12.0f, 1e-4f);   // end cap, outer
    EXPECT_NEAR(RadiusOf(Corner(v, 1, 3)), 12.0f, 1e-4f);
    EXPECT_NEAR(RadiusOf(Corner(v, 0, 0)), 10.0f, 1e-4f);  // start cap, outer
    // The profile acts on the outer side only: both inner walls and the inner half of the end cap
    // have to stay at radius 4.
    for (std::size_t quad : {test::InnerQuad(0), test::InnerQuad(1), std::size_t{1}}) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (quad == 1 && c >= 2)
                continue;  // the end cap's outer corners
            EXPECT_NEAR(RadiusOf(Corner(v, quad, c)), 4.0f, 1e-4f) << "quad " << quad;
        }
    }
}

TEST_F(GenerateBit, TheOuterProfilePushesChordPointsOut) {
    SceneNode& bit = Bit(test::RampTheme(8, 2, true, 2.0f));
    const auto v = BuiltPositions(bit, 2.0f);
    const Vec3 middle = Corner(v, test::OuterQuad(0), 3);
    // The push is added to the chord's own radius: 9.2388 + 1 halfway along the ramp. It runs
    // straight out from the axis, so the angle stays 22.5.
    EXPECT_NEAR(RadiusOf(middle), 10.2388f, 1e-4f);
    EXPECT_NEAR(AngleOf(middle), 22.5f, 1e-4f);
    // The wall normals stay on the unprofiled chord.
    EXPECT_NEAR(RadiusOf(DisplayOf(bit).mesh->Normals()[test::OuterQuad(0) * 4 + 3]), 9.2388f, 1e-4f);
}

TEST_F(GenerateBit, StraightModeBuildsExactlyNStepsAndStopsAtTheEndCap) {
    SceneNode& bit = Bit(test::FlatTheme(8, 12, true));
    const auto v = BuiltPositions(bit, 2.0f);
    // 8 + 16 x 12 vertices. One step too many, from rounding in the angles, would show here as
    // 216.
    ASSERT_EQ(v.size(), 200u);
    for (Vec3 p : v) {
        EXPECT_GE(AngleOf(p), -1e-3f);
        EXPECT_LE(AngleOf(p), 45.0f + 1e-3f);
    }
    EXPECT_NEAR(AngleOf(Corner(v, test::OuterQuad(11), 0)), 45.0f, 1e-3f);
}

TEST_F(GenerateBit, ANonDividingStepEndsExactlyAtTheEndAngle) {
    // 45 degrees in steps of 20: 0-20, 20-40 and a narrower 40-45 whose profile is taken at 60.
    SceneNode& bit = Bit(test::RampTheme(8, 1, false, 2.0f), 20.0f);
    const auto v = BuiltPositions(bit, 2.0f);
    ASSERT_EQ(v.size(), 8u + 16u * 3u);
    const std::size_t last = test::OuterQuad(2);
    EXPECT_NEAR(AngleOf(Corner(v, last, 1)), 40.0f, 1e-4f);
    EXPECT_NEAR(AngleOf(Corner(v, last, 0)), 45.0f, 1e-4f);
    EXPECT_NEAR(AngleOf(Corner(v, last, 3)), 45.0f, 1e-4f);
    // The near corner takes the ramp at 40 of 45 degrees, a push of about 1.778. The far corner
    // asks for 60 / 45, beyond the end of the curve.
    EXPECT_NEAR(RadiusOf(Corner(v, last, 1)), 10.0f + 2.0f * 40.0f / 45.0f, 1e-4f);
    EXPECT_NEAR(RadiusOf(Corner(v, last, 0)), 12.0f, 1e-4f);  // the curve holds its end value past 1
}

TEST_F(GenerateBit, SinglePrecisionArcWalkAddsASliverStep) {
    // 45 / 7 summed seven times in floats stays just below 45: an eighth step of almost no width.
    SceneNode& bit = Bit(test::FlatTheme(8, 7, false));
    const auto v = BuiltPositions(bit, 2.0f);
    ASSERT_EQ(v.size(), 8u + 16u * 8u);
    const std::size_t sliver = test::OuterQuad(7);
    // The near corner carries the rounding error of the summed steps and gets the looser
    // tolerance; the far corner is set to the end angle itself.
    EXPECT_NEAR(AngleOf(Corner(v, sliver, 1)), 45.0f, 1e-3f);
    EXPECT_NEAR(AngleOf(Corner(v, sliver, 0)), 45.0f, 1e-4f);
}

TEST_F(GenerateBit, ADividingArcWalkBuildsExactlyTheSubSegments) {
    // These counts give steps of 45, 15, 11.25 and 7.5 degrees, which floats hold exactly, so the
    // running sum lands on 45 and no extra step appears.
    for (int subs : {1, 3, 4, 6}) {
        SceneNode& bit = Bit(test::FlatTheme(8, subs, false));
        EXPECT_EQ(DisplayOf(bit).mesh->VertexCount(), static_cast<std::size_t>(8 + 16 * subs)) << subs;
    }
}

TEST_F(GenerateBit, TopFaceAtZeroAndBottomAtMinusHeightOfTheNode) {
    const float h = 3.0f;
    SceneNode& bit = Bit(test::FlatTheme(6, 2, false), 30.0f, h);
    const Mesh& mesh = *DisplayOf(bit).mesh;
    // A set of exact floats: a single vertex off the two planes, even by rounding, would add a
    // third height and fail the comparison.
    std::set<float> heights;
    for (Vec3 p : mesh.Positions())
        heights.insert(bit.TransformPoint(p).y);
    EXPECT_EQ(heights, (std::set<float>{-h, 0.0f}));
}

TEST(HelixSliceGeneratorProfile, ApplyThemeKeepsHeightAndDirection) {
    // The angle is an argument and is not read from the point: {0, 7, -2} lies at 90 degrees, yet
    // 45 is used, half of the ramp, so its radius grows from 2 to 3.5. The last argument selects
    // the outer side; with false the point comes back as it was.
    SliceThemeDescription t = test::RampTheme(4, 1, false, 3.0f);  // B = 90
    EXPECT_TRUE(Near(HelixSliceGenerator::ApplyTheme(t, 45, {0, 7, -2}, true), {0, 7, -3.5f}));
    EXPECT_TRUE(Near(HelixSliceGenerator::ApplyTheme(t, 45, {0, 7, -2}, false), {0, 7, -2}));
    EXPECT_EQ(HelixSliceGenerator::ApplyTheme(t, 90, {0, 1, 0}, true), (Vec3{0, 1, 0}));  // on the axis
    // A negative factor pulls the point inwards: the full ramp times -1 takes radius 4 to 3.
    t.OuterMultiplication = -1.0f;
    EXPECT_TRUE(Near(HelixSliceGenerator::ApplyTheme(t, 90, {4, 0, 0}, true), {3, 0, 0}));
}

TEST(HelixSliceGeneratorProfile, VectorUtilities) {
    const Vec3 v{1, 2, 3};
    EXPECT_EQ(HelixSliceGenerator::ZeroX(v), (Vec3{0, 2, 3}));
    EXPECT_EQ(HelixSliceGenerator::ZeroY(v), (Vec3{1, 0, 3}));
    EXPECT_EQ(HelixSliceGenerator::ZeroZ(v), (Vec3{1, 2, 0}));
    // The distance is not limited by the target: 6 units towards a point 4 away end 2 units past
    // it.
    EXPECT_TRUE(Near(HelixSliceGenerator::MoveTowards({0, 0, 0}, {0, 4, 0}, 6), {0, 6, 0}));
}

}  // namespace
}  // namespace tumbler
