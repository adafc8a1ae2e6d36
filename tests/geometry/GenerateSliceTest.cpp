/*
 * Builds slices through the fixture's MakeSlice and checks what comes out, from the node tree down
 * to single vertices. The first tests cover how the bits are placed: one child node per segment,
 * each turned by its own share of the circle. The later ones cover ownership: a bit's display mesh
 * is its own, while the colliders hold one common mesh that outlasts the node it was built on. The
 * last follows a vertex's palette index to the colours expanded from the scheme.
 */
#include <gtest/gtest.h>

#include <set>

#include "SliceFixture.h"
#include "platform/MeshCollider.h"
#include "support/Approx.h"

namespace tumbler {
namespace {

using test::AngleOf;
using test::DisplayOf;

class GenerateSlice : public test::SliceTest {};

TEST_F(GenerateSlice, BuildsOneTurnedBitPerSegment) {
    HelixSlice& slice = MakeSlice(8, 4);
    SceneNode& node = slice.Node();
    ASSERT_EQ(slice.Bits().size(), 8u);
    ASSERT_EQ(node.ChildCount(), 8u);
    EXPECT_EQ(slice.BitsTypes(), std::vector<eBitType>(8, eBitType::None));
    EXPECT_EQ(slice.Theme().SegmentsCount, 8);
    // -315 and 45 degrees are the same turn, so the Euler angle is read back as 45.
    EXPECT_TRUE(test::SameRotation(node.LocalRotation(), Quat::Euler(0, -315, 0)));
    EXPECT_NEAR(node.LocalEulerAngles().y, 45.0f, 1e-3f);

    for (std::size_t i = 0; i < 8; ++i) {
        const HelixSliceBit& bit = *slice.Bits()[i];
        EXPECT_EQ(bit.MeshObject, &node.Child(i));
        // Names count from one while indices count from zero: bit 0 is "Bit01". The fixed "Bit0"
        // prefix fits only counts below ten.
        EXPECT_EQ(bit.MeshObject->Name(), "Bit0" + std::to_string(i + 1));
        EXPECT_TRUE(test::SameRotation(bit.MeshObject->LocalRotation(), Quat::Euler(0, 45.0f * float(i), 0)));
        EXPECT_EQ(bit.BitType, eBitType::None);
    }
}

TEST_F(GenerateSlice, BitICoversItsOwnAnglesWithTopAtZeroAndBottomAtMinusHeight) {
    HelixSlice& slice = MakeSlice(8, 2);
    SceneNode& node = slice.Node();
    for (std::size_t i = 0; i < 8; ++i) {
        const SceneNode& bit = *slice.Bits()[i]->MeshObject;
        std::set<float> heights;
        float lo = 360, hi = -360;
        for (Vec3 p : DisplayOf(bit).mesh->Positions()) {
            // Going through world space and back cancels the slice's own 45 degree turn but keeps
            // the bit's, so bit 3 is centred on 157.5.
            Vec3 inSlice = node.InverseTransformPoint(bit.TransformPoint(p));
            // Rounded to four decimals, so that float noise does not split one height into several
            // set entries.
            heights.insert(std::round(inSlice.y * 1e4f) / 1e4f);
            // Measured from the middle of the bit's expected span, so the wrap at 360 does not matter.
            float a = std::remainder(AngleOf(inSlice) - (45.0f * float(i) + 22.5f), 360.0f);
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        EXPECT_EQ(heights, (std::set<float>{-2.0f, 0.0f})) << "bit " << i;
        EXPECT_NEAR(lo, -22.5f, 1e-3f) << "bit " << i;
        EXPECT_NEAR(hi, 22.5f, 1e-3f) << "bit " << i;
    }
}

TEST_F(GenerateSlice, EachBitRecoloursItsOwnMeshWhileTheCollidersShareTheTemplate) {
    HelixSlice& slice = MakeSlice(8, 4);
    std::set<const Mesh*> displayMeshes;
    const Mesh* shared = slice.Bits()[0]->MeshObject->GetComponent<MeshCollider>()->mesh.get();
    ASSERT_NE(shared, nullptr);
    for (const auto& bit : slice.Bits()) {
        const auto& display = DisplayOf(*bit->MeshObject);
        EXPECT_EQ(bit->Mesh, display.mesh);
        EXPECT_NE(bit->Mesh.get(), shared);
        EXPECT_EQ(bit->MeshObject->GetComponent<MeshCollider>()->mesh.get(), shared);
        EXPECT_EQ(display.material, material);
        displayMeshes.insert(bit->Mesh.get());
    }
    EXPECT_EQ(displayMeshes.size(), 8u);
    EXPECT_EQ(shared->Positions(), slice.Bits()[0]->Mesh->Positions());

    // Typing one bit leaves the others' and the colliders' colours alone.
    const auto before = shared->Colors8();
    // The colours in before date from when all bits were None, so they serve for the collider mesh
    // and for the untouched bit 2 alike.
    slice.SetBit(3, eBitType::Obstacle);
    EXPECT_EQ(shared->Colors8(), before);
    EXPECT_EQ(slice.Bits()[2]->Mesh->Colors8(), before);
    EXPECT_NE(slice.Bits()[3]->Mesh->Colors8(), before);
}

TEST_F(GenerateSlice, TheTemplateNodeGoesAndItsMeshLivesOnInTheColliders) {
    const std::size_t nodesBefore = world.NodeCount();
    HelixSlice& slice = MakeSlice(8, 4);
    EXPECT_EQ(world.FindNode("Bit"), nullptr);
    world.Step(0.02f);
    // One node for the slice and eight for its bits; a template node left behind would make ten.
    EXPECT_EQ(world.NodeCount(), nodesBefore + 1 + 8);
    EXPECT_EQ(slice.Bits()[0]->MeshObject->GetComponent<MeshCollider>()->mesh->VertexCount(), 72u);
}

TEST_F(GenerateSlice, BitsCaptureTheirPaletteIndicesAndExpandTheScheme) {
    HelixSlice& slice = MakeSlice(8, 4);
    const HelixSliceBit& bit = *slice.Bits()[0];
    // One index per vertex: 8 ahead of the first top face, then 16 for each of the 4 subsegments,
    // 8 + 4 x 16 = 72.
    ASSERT_EQ(bit.ColorIndices.size(), 72u);
    ASSERT_EQ(bit.Points, bit.Mesh->Positions());
    EXPECT_EQ(bit.ColorIndices[0], 1);   // start cap
    EXPECT_EQ(bit.ColorIndices[8], 0);   // top
    EXPECT_EQ(bit.ColorIndices[12], 0);  // bottom
    EXPECT_EQ(bit.ColorIndices[16], 2);  // inner wall
    EXPECT_EQ(bit.ColorIndices[20], 1);  // outer wall
    // Addresses are compared: the bit refers to the scheme's own palettes, not to copies.
    EXPECT_EQ(bit.NormalColorsSrc, &scheme.RegularColors);
    EXPECT_EQ(bit.ObstacleGlowColorsSrc, &scheme.ObstacleGlowColors);
    // Vertex 16 has index 2, so its expanded colour is entry 2 of the regular palette.
    EXPECT_EQ(bit.NormalColors[16], scheme.RegularColors[2]);
    EXPECT_EQ(bit.ObstacleColors[8], scheme.ObstacleColors[0]);
    EXPECT_EQ(bit.NormalGlowColors[20], scheme.RegularGlowColors[1]);
    EXPECT_EQ(bit.ObstacleGlowColors[0], scheme.ObstacleGlowColors[1]);
    EXPECT_EQ(bit.DynamicGlowColors.size(), 72u);
}

}  // namespace
}  // namespace tumbler
