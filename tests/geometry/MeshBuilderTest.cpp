/*
 * Checks what a mesh builder collects and hands over: vertices, texture coordinates, colours,
 * normals and triangle indices. Some tests go through the static generator, which works on the
 * mesh of whichever world has a World::Scope open, so those tests open one first; the rest drive a
 * MeshBuilder of their own. A parameterised suite sends the different add calls through one body
 * and compares the resulting lists. The later tests cover centring, reuse of a builder, the
 * independence of built meshes, and the vector helpers along with the points and chains that
 * follow the same rules.
 */
#include "geometry/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "geometry/MeshChain.h"
#include "geometry/MeshGenerator.h"
#include "geometry/MeshPoint.h"
#include "platform/World.h"
#include "support/Approx.h"

namespace tumbler {
namespace {

using test::Near;

// The corners run around a unit square in order, so the indices 0 1 2 0 2 3 cut it along the
// diagonal from kP1 to kP3. All four differ, so a swapped corner shows in a comparison.
const Vec3 kP1{0, 0, 0}, kP2{0, 1, 0}, kP3{1, 1, 0}, kP4{1, 0, 0};
// The alphas differ as well as the channels, so a colour on the wrong vertex or with its alpha
// lost fails the test.
const Color8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 128}, kBlue{0, 0, 255, 64}, kGrey{9, 9, 9, 9};
const Vec2 kA{0.1f, 0.2f}, kB{0.3f, 0.4f}, kC{0.5f, 0.6f}, kD{0.7f, 0.8f};
// Each pair equals the x and y of the corner with the same index in kP1 to kP4.
const std::vector<Vec2> kStandardUvs{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const std::vector<Color8> kFourWhite(4, MeshBuilder::kWhite);

TEST(MeshGenerator, OneQuadBuildsTheStandardMesh) {
    World world;
    World::Scope current(world);
    MeshGenerator::StartNewMesh();
    MeshGenerator::AddQuad(kP1, kP2, kP3, kP4);
    auto mesh = MeshGenerator::BuildMesh();

    EXPECT_EQ(mesh->Positions(), (std::vector<Vec3>{kP1, kP2, kP3, kP4}));
    EXPECT_EQ(mesh->Uvs(), kStandardUvs);
    EXPECT_EQ(mesh->Colors8(), kFourWhite);
    // A mesh given no normals keeps an empty list; it is not padded to the vertex count.
    EXPECT_TRUE(mesh->Normals().empty());
    EXPECT_EQ(mesh->Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(MeshGenerator, EveryPrimitiveIndexesOnlyItsOwnVertices) {
    World world;
    World::Scope current(world);
    MeshGenerator::StartNewMesh();
    MeshGenerator::AddQuad(kP1, kP2, kP3, kP4);
    MeshGenerator::AddQuad(kP4, kP3, kP2, kP1);
    const Vec3 t1{5, 5, 5}, t2{6, 5, 5}, t3{5, 6, 5};
    MeshGenerator::AddTriangle(t1, t2, t3);

    const MeshBuilder& b = MeshGenerator::Current();
    // Indices are offset by the vertices already present: the first quad takes 0 to 3, the second
    // starts at 4 and the triangle at 8. The builder holds them as signed integers, while a built
    // mesh returns unsigned ones, hence the different vector type from the test above.
    EXPECT_EQ(b.Triangles(), (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10}));
    ASSERT_EQ(b.Verts().size(), 11u);
    EXPECT_EQ(b.Verts()[8], t1);
    EXPECT_EQ(b.Verts()[9], t2);
    EXPECT_EQ(b.Verts()[10], t3);
    // Coordinates and colours stay parallel to the vertices even when the caller passes none: 4 +
    // 4 + 3 = 11 of each.
    EXPECT_EQ(b.Uvs().size(), 11u);
    EXPECT_EQ(b.Colors().size(), 11u);
}

// One way of adding a primitive with the lists it must leave in an empty builder. The length of
// uvs also serves as the expected vertex count, so it needs one entry per vertex.
struct FormCase {
    const char* name;
    std::function<void(MeshBuilder&)> add;
    std::vector<Vec2> uvs;
    std::vector<Color8> colors;
    std::vector<Vec3> normals;
};

class MeshBuilderForms : public ::testing::TestWithParam<FormCase> {};

// Each world has a mesh under construction of its own: a mesh begun in another world between two
// primitives of this one leaves this one's alone.
TEST(MeshGenerator, EachWorldBuildsItsOwnMesh) {
    World a, b;
    {
        World::Scope inA(a);
        MeshGenerator::StartNewMesh();
        MeshGenerator::AddQuad(kP1, kP2, kP3, kP4);
    }
    {
        World::Scope inB(b);
        MeshGenerator::StartNewMesh();
        MeshGenerator::AddTriangle(kP1, kP2, kP3);
        EXPECT_EQ(MeshGenerator::Current().Verts().size(), 3u);
    }
    // The first world is entered again without StartNewMesh, so its second quad must join the
    // first: eight positions, with none from the triangle added in the other world.
    World::Scope inA(a);
    MeshGenerator::AddQuad(kP4, kP3, kP2, kP1);
    EXPECT_EQ(MeshGenerator::BuildMesh()->Positions(),
              (std::vector<Vec3>{kP1, kP2, kP3, kP4, kP4, kP3, kP2, kP1}));
}

TEST_P(MeshBuilderForms, TakeTextureCoordinatesColoursAndNormalsFromTheRightPlace) {
    const FormCase& c = GetParam();
    MeshBuilder b;
    c.add(b);
    EXPECT_EQ(b.Uvs(), c.uvs);
    EXPECT_EQ(b.Colors(), c.colors);
    EXPECT_EQ(b.Normals(), c.normals);
    EXPECT_EQ(b.Verts().size(), c.uvs.size());
}

const Vec3 kN1{1, 0, 0}, kN2{0, 1, 0}, kN3{0, 0, 1}, kN4{-1, 0, 0};

// The last argument turns each case's name into part of the test name, so names must be unique and
// hold only letters, digits and underscores. Forms without coordinates differ by shape: quads get
// the standard square, triangles get (0, 0) at all three vertices.
INSTANTIATE_TEST_SUITE_P(
    AllForms, MeshBuilderForms,
    ::testing::Values(
        FormCase{"QuadOneColour",
                 [](MeshBuilder& b) { b.AddQuad(kP1, kP2, kP3, kP4, kRed); },
                 kStandardUvs,
                 {kRed, kRed, kRed, kRed},
                 {}},
        FormCase{"QuadFourColours",
                 [](MeshBuilder& b) { b.AddQuad(kP1, kP2, kP3, kP4, kRed, kGreen, kBlue, kGrey); },
                 kStandardUvs,
                 {kRed, kGreen, kBlue, kGrey},
                 {}},
        FormCase{"QuadUvs",
                 [](MeshBuilder& b) { b.AddQuad(kP1, kP2, kP3, kP4, kA, kB, kC, kD); },
                 {kA, kB, kC, kD},
                 kFourWhite,
                 {}},
        FormCase{
            "QuadUvsColours",
            [](MeshBuilder& b) { b.AddQuad(kP1, kP2, kP3, kP4, kA, kB, kC, kD, kRed, kGreen, kBlue, kGrey); },
            {kA, kB, kC, kD},
            {kRed, kGreen, kBlue, kGrey},
            {}},
        FormCase{"QuadNormalsColour",
                 [](MeshBuilder& b) { b.AddQuad(kP1, kP2, kP3, kP4, kN1, kN2, kN3, kN4, kBlue); },
                 kStandardUvs,
                 {kBlue, kBlue, kBlue, kBlue},
                 {kN1, kN2, kN3, kN4}},
        FormCase{"QuadWithNormals",
                 [](MeshBuilder& b) {
                     // The normals come last here, after the colours, whereas the AddQuad form in
                     // the case before takes them ahead of its colour.
                     b.AddQuadWithNormals(kP1, kP2, kP3, kP4, kA, kB, kC, kD, kRed, kGreen, kBlue, kGrey, kN1,
                                          kN2, kN3, kN4);
                 },
                 {kA, kB, kC, kD},
                 {kRed, kGreen, kBlue, kGrey},
                 {kN1, kN2, kN3, kN4}},
        FormCase{"Triangle",
                 [](MeshBuilder& b) { b.AddTriangle(kP1, kP2, kP3); },
                 {{0, 0}, {0, 0}, {0, 0}},
                 {MeshBuilder::kWhite, MeshBuilder::kWhite, MeshBuilder::kWhite},
                 {}},
        FormCase{"TriangleColour",
                 [](MeshBuilder& b) { b.AddTriangle(kP1, kP2, kP3, kRed); },
                 {{0, 0}, {0, 0}, {0, 0}},
                 {kRed, kRed, kRed},
                 {}},
        FormCase{"TriangleUvs",
                 [](MeshBuilder& b) { b.AddTriangle(kP1, kP2, kP3, kA, kB, kC); },
                 {kA, kB, kC},
                 {MeshBuilder::kWhite, MeshBuilder::kWhite, MeshBuilder::kWhite},
                 {}},
        FormCase{"TriangleUvsColour",
                 [](MeshBuilder& b) { b.AddTriangle(kP1, kP2, kP3, kA, kB, kC, kGreen); },
                 {kA, kB, kC},
                 {kGreen, kGreen, kGreen},
                 {}},
        FormCase{"TriangleUvsColours",
                 [](MeshBuilder& b) { b.AddTriangle(kP1, kP2, kP3, kA, kB, kC, kRed, kGreen, kBlue); },
                 {kA, kB, kC},
                 {kRed, kGreen, kBlue},
                 {}}),
    [](const ::testing::TestParamInfo<FormCase>& p) { return p.param.name; });

TEST(MeshBuilder, CentreOfOneVertexIsThatVertex) {
    MeshBuilder b;
    const Vec3 v{3, -2, 7};
    // Three equal vertices make a box without extent. A box that wrongly began at the origin would
    // show here: x from 0 to 3 would give 1.5 instead of 3.
    b.AddTriangle(v, v, v);
    EXPECT_EQ(b.GetCenterPoint(), v);
}

TEST(MeshBuilder, CentringMovesTheBoundingBoxOntoTheOrigin) {
    MeshBuilder b;
    b.AddQuad({2, 1, 5}, {10, 1, 5}, {6, 3, 9}, {4, 2, 7});
    // The centre is the middle of the bounding box, not the mean of the vertices: x runs from 2 to
    // 10 and gives 6, while the mean would be 5.5.
    EXPECT_EQ(b.GetCenterPoint(), (Vec3{6, 2, 7}));
    b.CenterMesh();
    std::vector<float> xs;
    for (Vec3 v : b.Verts())
        xs.push_back(v.x);
    // Each x has lost 6, so 2 becomes -4 and 10 becomes 4. Small whole numbers are exact as
    // floats, so plain equality will do.
    EXPECT_EQ(xs, (std::vector<float>{-4, 4, 0, -2}));
    EXPECT_EQ(b.Verts()[2], (Vec3{0, 1, 2}));
    EXPECT_EQ(b.GetCenterPoint(), Vec3::Zero());
}

TEST(MeshBuilder, CentringAnEmptyMeshChangesNothing) {
    MeshBuilder b;
    // With no vertices there is no box to halve, and the centre is defined as zero.
    EXPECT_EQ(b.GetCenterPoint(), Vec3::Zero());
    b.CenterMesh();
    EXPECT_TRUE(b.Verts().empty());
}

TEST(MeshBuilder, StartNewMeshEmptiesTheListsButKeepsTheirStorage) {
    MeshBuilder b;
    for (int i = 0; i < 10; ++i)
        b.AddQuad(kP1, kP2, kP3, kP4, kN1, kN1, kN1, kN1, kRed);
    // Read before the lists are emptied, to be compared afterwards. An equal capacity means the
    // next mesh can grow to that size without allocating.
    const std::size_t capacity = b.Verts().capacity();
    b.StartNewMesh();
    EXPECT_TRUE(b.Verts().empty());
    EXPECT_TRUE(b.Uvs().empty());
    EXPECT_TRUE(b.Triangles().empty());
    EXPECT_TRUE(b.Colors().empty());
    // Normals are optional, so leftovers would end up in a following mesh that passes none.
    EXPECT_TRUE(b.Normals().empty());
    EXPECT_EQ(b.Verts().capacity(), capacity);
}

TEST(MeshBuilder, BuiltMeshesAreIndependentOfTheBuilder) {
    MeshBuilder b;
    b.AddQuad(kP1, kP2, kP3, kP4, kN1, kN2, kN3, kN4, kGreen);
    auto first = b.BuildMesh();
    auto second = b.BuildMesh();
    // Compares the handles, not the contents: each call makes a new mesh, though the data are
    // equal.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Positions(), second->Positions());
    EXPECT_EQ(first->Normals(), (std::vector<Vec3>{kN1, kN2, kN3, kN4}));

    b.StartNewMesh();
    b.AddTriangle(kP4, kP4, kP4);
    EXPECT_EQ(first->Positions(), (std::vector<Vec3>{kP1, kP2, kP3, kP4}));
    EXPECT_EQ(first->Colors8(), (std::vector<Color8>{kGreen, kGreen, kGreen, kGreen}));
    EXPECT_EQ(first->Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(MeshBuilder, MoveTowardsIsNotClampedAndStaysPutWithoutADirection) {
    const Vec3 src{1, 2, 3};
    // Equal points give no direction, so the distance, even a negative one, has no effect.
    for (float dist : {-5.0f, 0.0f, 2.5f, 100.0f})
        EXPECT_EQ(MeshBuilder::MoveTowards(src, src, dist), src);
    // The distance is in units of length, not a fraction of the way: 0.5 towards a target 2 away
    // ends at 0.5, not at 1. The next two lines overshoot the target and move backwards.
    EXPECT_TRUE(Near(MeshBuilder::MoveTowards({0, 0, 0}, {2, 0, 0}, 0.5f), {0.5f, 0, 0}));
    EXPECT_TRUE(Near(MeshBuilder::MoveTowards({0, 0, 0}, {2, 0, 0}, 3.0f), {3, 0, 0}));
    EXPECT_TRUE(Near(MeshBuilder::MoveTowards({0, 0, 0}, {0, 0, 2}, -1.0f), {0, 0, -1}));
    // Shorter than the zero-direction threshold counts as no direction.
    EXPECT_EQ(MeshBuilder::MoveTowards(src, src + Vec3{5e-6f, 0, 0}, 1.0f), src);
}

// The toolkit's points and chains move and turn about the origin as the builder's helpers do; a point
// on the origin it moves away from has no direction and stays.
TEST(MeshBuilder, ToolkitPointsAndChainsMoveAndTurnAboutTheOrigin) {
    // A quarter turn about y takes +x to -z and +z to +x, which gives the expected coordinates for
    // both the point and the chain.
    const Quat quarter = Quat::Euler(0, 90, 0);
    const MeshPoint p({1, 0, 0}, ColorF::Red());
    EXPECT_TRUE(Near(p.GetRotated(quarter).Coords, {0, 0, -1}));
    EXPECT_TRUE(Near(p.GetMoved({0, 2, 0}).Coords, {1, 2, 0}));
    // The direction from (-1, 0, 0) to the point is +x, so 3 more units lead from 1 to 4.
    EXPECT_TRUE(Near(p.GetMovedAwayFrom({-1, 0, 0}, 3).Coords, {4, 0, 0}));
    EXPECT_EQ(p.GetMovedAwayFrom({1, 0, 0}, 10).Coords, (Vec3{1, 0, 0}));

    MeshChain chain;
    chain.AddPoint({1, 0, 0}, ColorF::Red());
    chain.AddPoint({0, 0, 2}, ColorF::Black());
    // Turns the stored points in place, unlike GetRotated above, which leaves its constant point
    // as it was and returns another.
    chain.Rotate(quarter);
    ASSERT_EQ(chain.Points.size(), 2u);
    EXPECT_TRUE(Near(chain.Points[0].Coords, {0, 0, -1}));
    EXPECT_TRUE(Near(chain.Points[1].Coords, {2, 0, 0}));
    EXPECT_EQ(chain.Points[1].Color, ColorF::Black());
}

TEST(MeshBuilder, ComponentsPicksPerAxis) {
    // True picks the smaller value on each axis and false the larger, so the result may mix both
    // inputs: x from the first, y from the second.
    EXPECT_EQ(MeshBuilder::Components({1, 5, -2}, {3, -1, -2}, true), (Vec3{1, -1, -2}));
    EXPECT_EQ(MeshBuilder::Components({1, 5, -2}, {3, -1, -2}, false), (Vec3{3, 5, -2}));
}

}  // namespace
}  // namespace tumbler
