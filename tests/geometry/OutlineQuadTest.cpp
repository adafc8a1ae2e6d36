/*
 * Checks the quads AddOutlineQuad appends for a unit square in the z = 0 plane with a 0.1 wide
 * outline. Each test makes one call on its own empty builder, then reads vertices and colours back
 * in groups of four. Expected indices therefore rest on the append order: centre, strips, corner
 * pieces.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geometry/MeshBuilder.h"
#include "support/Approx.h"

namespace tumbler {
namespace {

using test::Near;

// Inner, middle and outline colours that convert to distinct bytes (clamped, x255, truncated).
const ColorF kInner{0.5f, 0.5f, 0.5f, 1.0f};
const ColorF kMiddle{0.0f, 1.0f, 0.0f, 1.0f};
const ColorF kOutline{2.0f, -1.0f, 0.0f, 1.0f};
// 0.5 x 255 is 127.5, so 127 shows truncation where rounding would give 128; 2.0 and -1.0 reach
// 255 and 0 through the clamp.
const Color8 kInner8{127, 127, 127, 255}, kMiddle8{0, 255, 0, 255}, kOutline8{255, 0, 0, 255};

struct Sides {
    bool left, top, right, bottom;
};

class OutlineQuad : public ::testing::Test {
protected:
    void Add(Sides s, bool center = true, bool outline = true) {
        const Vec3 d{};
        b.AddOutlineQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, d, d, d, d, kInner, kMiddle, kOutline,
                         0.1f, s.left, s.top, s.right, s.bottom, center, outline);
    }
    // Tests assert this count before looking at a quad, because the helpers below index the
    // builder's arrays without a size check.
    std::size_t QuadCount() const { return b.Verts().size() / 4; }
    // Corners of quad q, in append order.
    void ExpectQuad(std::size_t q, std::vector<Vec3> corners) const {
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(Near(b.Verts()[q * 4 + i], corners[i], 1e-5f)) << "quad " << q << " corner " << i;
        }
    }
    void ExpectColors(std::size_t q, std::vector<Color8> colors) const {
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(b.Colors()[q * 4 + i], colors[i]) << "quad " << q;
    }
    MeshBuilder b;
};

TEST_F(OutlineQuad, AllSidesGiveACentreFourStripsAndFourCorners) {
    Add({true, true, true, true});
    ASSERT_EQ(QuadCount(), 9u);
    // Nine quads of two triangles, three indices each: 9 x 2 x 3 = 54.
    EXPECT_EQ(b.Triangles().size(), 54u);
    ExpectQuad(0, {{0.1f, 0.1f, 0}, {0.1f, 0.9f, 0}, {0.9f, 0.9f, 0}, {0.9f, 0.1f, 0}});
    ExpectColors(0, {kInner8, kInner8, kInner8, kInner8});
    ExpectQuad(1, {{0, 0.1f, 0}, {0, 0.9f, 0}, {0.1f, 0.9f, 0}, {0.1f, 0.1f, 0}});  // left strip
    ExpectColors(1, {kOutline8, kOutline8, kMiddle8, kMiddle8});
    ExpectQuad(8, {{0.9f, 0.9f, 0}, {0.9f, 1, 0}, {1, 1, 0}, {1, 0.9f, 0}});  // corner piece at p3
    // Only the vertex touching the centre, (0.9, 0.9), takes the middle colour; the other three
    // lie on the outer edge.
    ExpectColors(8, {kMiddle8, kOutline8, kOutline8, kOutline8});
    EXPECT_TRUE(b.Normals().empty());
    // Entry 5 is the second vertex of quad 1. It sits at y = 0.9 yet has v = 1, so the strip has
    // its own full UV range.
    EXPECT_EQ(b.Uvs()[5], (Vec2{0, 1}));
}

TEST_F(OutlineQuad, OneSideInsetsOnlyThatSideAndRunsItsStripToTheCorners) {
    Add({true, false, false, false});
    ASSERT_EQ(QuadCount(), 2u);
    ExpectQuad(0, {{0.1f, 0, 0}, {0.1f, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    ExpectQuad(1, {{0, 0, 0}, {0, 1, 0}, {0.1f, 1, 0}, {0.1f, 0, 0}});
    ExpectColors(1, {kOutline8, kOutline8, kMiddle8, kMiddle8});
}

TEST_F(OutlineQuad, NoSideIsThePlainQuadInTheInnerColour) {
    Add({false, false, false, false});
    ASSERT_EQ(QuadCount(), 1u);
    ExpectQuad(0, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    ExpectColors(0, {kInner8, kInner8, kInner8, kInner8});
}

TEST_F(OutlineQuad, NothingToRenderAppendsNothing) {
    Add({true, true, true, true}, false, false);
    EXPECT_TRUE(b.Verts().empty());
    EXPECT_TRUE(b.Triangles().empty());
}

TEST_F(OutlineQuad, OutlineAloneGivesStripsThenCornersP1P2P4P3) {
    Add({true, true, true, true}, false, true);
    // With no centre every index drops by one: the left strip is quad 0 here, not 1, and the p3
    // corner is 7, not 8.
    ASSERT_EQ(QuadCount(), 8u);
    ExpectQuad(0, {{0, 0.1f, 0}, {0, 0.9f, 0}, {0.1f, 0.9f, 0}, {0.1f, 0.1f, 0}});  // left
    ExpectQuad(1, {{0.1f, 0, 0}, {0.1f, 0.1f, 0}, {0.9f, 0.1f, 0}, {0.9f, 0, 0}});  // bottom
    ExpectQuad(2, {{0.9f, 0.1f, 0}, {0.9f, 0.9f, 0}, {1, 0.9f, 0}, {1, 0.1f, 0}});  // right
    ExpectQuad(3, {{0.1f, 0.9f, 0}, {0.1f, 1, 0}, {0.9f, 1, 0}, {0.9f, 0.9f, 0}});  // top
    ExpectQuad(4, {{0, 0, 0}, {0, 0.1f, 0}, {0.1f, 0.1f, 0}, {0.1f, 0, 0}});        // at p1
    // The starting vertex varies between corner pieces, but the first and third always join the
    // square's outer corner to the centre's corner.
    ExpectQuad(5, {{0, 1, 0}, {0.1f, 1, 0}, {0.1f, 0.9f, 0}, {0, 0.9f, 0}});        // at p2
    ExpectQuad(6, {{0.9f, 0.1f, 0}, {1, 0.1f, 0}, {1, 0, 0}, {0.9f, 0, 0}});        // at p4
    ExpectQuad(7, {{0.9f, 0.9f, 0}, {0.9f, 1, 0}, {1, 1, 0}, {1, 0.9f, 0}});        // at p3
}

}  // namespace
}  // namespace tumbler
