/*
 * Checks that inverting a mesh reverses each triangle's winding, so its faces look the other way,
 * while positions and texture coordinates carry over and the source stays as it was.
 */
#include "geometry/InverseMeshGenerator.h"

#include <gtest/gtest.h>

#include "geometry/MeshBuilder.h"

namespace tumbler {
namespace {

TEST(InverseMeshGenerator, SwapsTheFirstAndThirdIndexOfEveryTriangle) {
    MeshBuilder b;
    b.AddQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1},
              Color8{1, 2, 3, 4});
    auto source = b.BuildMesh();

    auto inversed = InverseMeshGenerator::GetInversedMesh(*source);
    // (0, 1, 2) becomes (2, 1, 0) and (0, 2, 3) becomes (3, 2, 0). Vertex colours and normals are
    // dropped, though the source has both.
    EXPECT_EQ(inversed->Triangles(), (std::vector<std::uint32_t>{2, 1, 0, 3, 2, 0}));
    EXPECT_EQ(inversed->Positions(), source->Positions());
    EXPECT_EQ(inversed->Uvs(), source->Uvs());
    EXPECT_TRUE(inversed->Colors8().empty());
    EXPECT_TRUE(inversed->Normals().empty());
    EXPECT_EQ(source->Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(InverseMeshGenerator, AMeshWithoutTrianglesStaysWithout) {
    Mesh empty;
    empty.SetPositions(std::vector<Vec3>{{1, 2, 3}});
    auto inversed = InverseMeshGenerator::GetInversedMesh(empty);
    EXPECT_TRUE(inversed->Triangles().empty());
    EXPECT_EQ(inversed->Positions(), empty.Positions());
}

}  // namespace
}  // namespace tumbler
