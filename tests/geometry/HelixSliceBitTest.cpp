/*
 * Exercises one HelixSliceBit without the generator, on a three-vertex mesh. SaveData comes first,
 * as it gives the bit its private mesh and reads the palette indices; SetSrcColors then supplies
 * the palettes, and SetType writes colours into that mesh. The tests follow this order and compare
 * the outcome with the shared mesh.
 */
#include "geometry/HelixSliceBit.h"

#include <gtest/gtest.h>

#include "platform/MeshDisplay.h"
#include "platform/World.h"

namespace tumbler {
namespace {

// A bit over a hand-made mesh whose colour channels differ, so only alpha can carry the index.
class HelixSliceBitTest : public ::testing::Test {
protected:
    HelixSliceBitTest() {
        shared->SetPositions(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
        // The alphas 2, 0, 1 differ from the vertex order, so code that used the vertex number as
        // the index would be caught.
        shared->SetColors8(std::vector<Color8>{{7, 8, 9, 2}, {200, 0, 1, 0}, {1, 1, 1, 1}});
        shared->SetTriangles(std::vector<std::uint32_t>{0, 1, 2});
        SceneNode& node = world.CreateNode("Bit01");
        node.AddComponent<MeshDisplay>().mesh = shared;
        bit.MeshObject = &node;
    }
    World world;
    std::shared_ptr<Mesh> shared = std::make_shared<Mesh>();
    HelixSliceBit bit;
    // The red value tells both list and entry: 21 can only be entry 1 of the obstacle palette.
    std::vector<Color8> normal{{10, 0, 0, 255}, {11, 0, 0, 255}, {12, 0, 0, 255}};
    std::vector<Color8> obstacle{{20, 0, 0, 255}, {21, 0, 0, 255}, {22, 0, 0, 255}};
    std::vector<Color8> normalGlow{{30, 0, 0, 255}, {31, 0, 0, 255}, {32, 0, 0, 255}};
    std::vector<Color8> obstacleGlow{{40, 0, 0, 255}, {41, 0, 0, 255}, {42, 0, 0, 255}};
};

TEST_F(HelixSliceBitTest, SaveDataTakesAPrivateMeshAndReadsIndicesFromAlphaOnly) {
    bit.SaveData();
    EXPECT_EQ(bit.ColorIndices, (std::vector<std::int32_t>{2, 0, 1}));
    EXPECT_EQ(bit.Points, shared->Positions());
    ASSERT_NE(bit.Mesh, nullptr);
    EXPECT_NE(bit.Mesh, shared);
    EXPECT_EQ(bit.Mesh, bit.MeshObject->GetComponent<MeshDisplay>()->mesh);

    bit.SetSrcColors(normal, obstacle, normalGlow, obstacleGlow);
    bit.SetType(eBitType::Obstacle);
    // Vertex 0 has index 2 and so takes obstacle[2]; vertices 1 and 2 take entries 0 and 1.
    EXPECT_EQ(bit.Mesh->Colors8(), (std::vector<Color8>{obstacle[2], obstacle[0], obstacle[1]}));
    EXPECT_EQ(shared->Colors8()[0], (Color8{7, 8, 9, 2}));  // the template's mesh is untouched
}

TEST_F(HelixSliceBitTest, ComboOnANeverTypedBitChangesNothingButShowsTheNode) {
    bit.SaveData();
    bit.SetSrcColors(normal, obstacle, normalGlow, obstacleGlow);
    // Hidden first, so that the active check below proves SetType showed the node.
    bit.MeshObject->SetActive(false);
    bit.SetType(eBitType::Combo);
    EXPECT_EQ(bit.BitType, eBitType::None);
    EXPECT_EQ(bit.MeshObject->Name(), "Bit01");
    EXPECT_TRUE(bit.MeshObject->ActiveSelf());
    EXPECT_EQ(bit.Mesh->Colors8()[0], (Color8{7, 8, 9, 2}));  // nothing to show yet: the built colours stay
    bit.SetGlow(10, {});                                      // and no glow either
    EXPECT_EQ(bit.Mesh->Colors8()[0], (Color8{7, 8, 9, 2}));
}

TEST_F(HelixSliceBitTest, APaletteTooShortForAnIndexShowsWhiteInsteadOfReadingPastIt) {
    bit.SaveData();
    std::vector<Color8> two{{1, 2, 3, 4}, {5, 6, 7, 8}};
    bit.SetSrcColors(two, two, two, two);
    bit.SetType(eBitType::Regular);
    // Index 2 is past the end of a two-entry palette, so vertex 0 turns white while indices 0 and
    // 1 still find their colours.
    EXPECT_EQ(bit.Mesh->Colors8(), (std::vector<Color8>{{255, 255, 255, 255}, two[0], two[1]}));
}

}  // namespace
}  // namespace tumbler
