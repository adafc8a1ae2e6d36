#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/MeshCollider.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "support/Approx.h"
#include "support/LogCapture.h"

using namespace tumbler;
using tumbler::test::Near;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A flat 2 x 2 square in the local xz plane, centred on the origin, its front facing up.
std::shared_ptr<Mesh> Square() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> p{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // The order of the corners sets the front: they run clockwise seen from above, so (b - a) x (c
    // - a) points up, for the first triangle (2,0,2) x (2,0,0) = (0,4,0).
    std::vector<std::uint32_t> t{0, 2, 1, 0, 3, 2};
    mesh->SetPositions(p);
    mesh->SetTriangles(t);
    return mesh;
}

class PhysicsTest : public ::testing::Test {
protected:
    // Adds a node with one collider. Without a mesh of their own, all squares of a test share the
    // fixture's mesh and differ only in placement. The calls register colliders in the order in
    // which they are made, which decides ties.
    MeshCollider& AddSquare(const char* name, Vec3 position, SceneNode* parent = nullptr,
                            std::shared_ptr<Mesh> mesh = nullptr) {
        SceneNode& n = world.CreateNode(name, parent);
        n.SetLocalPosition(position);
        return n.AddComponent<MeshCollider>(mesh ? mesh : square);
    }
    bool CastDown(Vec3 from, RaycastHit& hit, float maxDistance = kInf) {
        return physics.Raycast(from, Vec3::Down(), maxDistance, hit);
    }
    // Gives the hit as a plain C string, "none" for a miss, to be compared by text with
    // EXPECT_STREQ; EXPECT_EQ would compare the pointers.
    const char* HitName(Vec3 from) {
        RaycastHit hit;
        return CastDown(from, hit) ? hit.collider->Node().Name().c_str() : "none";
    }

    World world;
    // Belongs to the world, which must be declared before it.
    Physics& physics = world.Service<Physics>();
    std::shared_ptr<Mesh> square = Square();
};

TEST_F(PhysicsTest, ReturnsTheNearestHitWhateverTheRegistrationOrder) {
    AddSquare("middle", {0, -2, 0});
    MeshCollider& top = AddSquare("top", {0, 0, 0});
    AddSquare("bottom", {0, -5, 0});

    RaycastHit hit;
    // The nearest square was registered second, between two lower ones, so taking the first or the
    // last hit found would give the wrong one.
    ASSERT_TRUE(CastDown({0.25f, 10, 0.5f}, hit));
    EXPECT_EQ(hit.collider, &top);
    EXPECT_FLOAT_EQ(hit.distance, 10.0f);
    EXPECT_TRUE(Near(hit.point, {0.25f, 0, 0.5f}));
    EXPECT_TRUE(Near(hit.normal, Vec3::Up()));
}

// Two squares at the same height: the first registered wins the tie, though the ray enters the
// other's box first (a small triangle off to its side stands higher).
TEST_F(PhysicsTest, OfEqualHitsTheColliderRegisteredFirstWins) {
    auto wide = std::make_shared<Mesh>();
    std::vector<Vec3> p{{-3, 0, -3},     {3, 0, -3},      {3, 0, 3},      {-3, 0, 3},
                        {2.5f, 2, 2.5f}, {2.9f, 2, 2.9f}, {2.9f, 2, 2.5f}};
    std::vector<std::uint32_t> t{0, 2, 1, 0, 3, 2, 4, 5, 6};
    wide->SetPositions(p);
    wide->SetTriangles(t);
    MeshCollider& small = AddSquare("small", {0, 0, 0});
    AddSquare("wide", {0, 0, 0}, nullptr, wide);
    RaycastHit hit;
    ASSERT_TRUE(CastDown({0.5f, 4, 0.5f}, hit));
    EXPECT_EQ(hit.collider, &small);
    // Moved a hair up, the wide one is nearer and wins.
    world.FindNode("wide")->SetLocalPosition({0, 1e-3f, 0});
    ASSERT_TRUE(CastDown({0.5f, 4, 0.5f}, hit));
    EXPECT_STREQ(hit.collider->Node().Name().c_str(), "wide");
}

// Casts keep each collider's world box between them: a move of the node or of a parent, a new
// mesh or new positions in it must all be seen by the next cast.
TEST_F(PhysicsTest, TheNextCastSeesEveryMoveAndEveryNewMesh) {
    SceneNode& parent = world.CreateNode("parent");
    MeshCollider& c = AddSquare("square", {0, 0, 0}, &parent);
    // These first casts are needed: they let the boxes be worked out for the old placement, so
    // that the move below has something to outdate.
    EXPECT_STREQ(HitName({0, 5, 0}), "square");
    EXPECT_STREQ(HitName({4, 5, 0}), "none");
    parent.SetLocalPosition({4, 0, 0});
    EXPECT_STREQ(HitName({4, 5, 0}), "square");
    EXPECT_STREQ(HitName({0, 5, 0}), "none");
    // Around x = 4 the stretched square now covers 1 to 7, and 6.5 lies inside only if the new
    // scale is used.
    c.Node().SetLocalScale({3, 1, 1});
    EXPECT_STREQ(HitName({6.5f, 5, 0}), "square");
    c.mesh = Square();
    std::vector<Vec3> far{{19, 0, -1}, {21, 0, -1}, {21, 0, 1}, {19, 0, 1}};
    // Only the points change; the triangles set by Square stay. In local space the square is
    // centred on 20, which the scale and the parent's offset take to 4 + 3 * 20 = 64.
    c.mesh->SetPositions(far);
    EXPECT_STREQ(HitName({6.5f, 5, 0}), "none");
    EXPECT_STREQ(HitName({4 + 3 * 20.0f, 5, 0}), "square");
}

TEST_F(PhysicsTest, OnlyFrontFacesCount) {
    AddSquare("s", {0, 0, 0});
    RaycastHit hit;
    // From below the ray meets the back of the square and goes through.
    EXPECT_FALSE(physics.Raycast({0, -3, 0}, Vec3::Up(), kInf, hit));
    ASSERT_TRUE(physics.Raycast({0, 3, 0}, Vec3::Down(), kInf, hit));
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
    EXPECT_TRUE(Near(hit.normal, Vec3::Up()));
}

TEST_F(PhysicsTest, ARayStartingInsideAClosedMeshSeesWhatLiesBelowIt) {
    // A closed box from y = -2 to 0, faces outwards, over a square at y = -2.5: like the ball inside
    // the slice it has just smashed, over the next slice.
    auto box = std::make_shared<Mesh>();
    std::vector<Vec3> p{{-1, -2, -1}, {1, -2, -1}, {1, -2, 1}, {-1, -2, 1},
                        {-1, 0, -1},  {1, 0, -1},  {1, 0, 1},  {-1, 0, 1}};
    // Clockwise seen from outside on every face.
    std::vector<std::uint32_t> t{4, 6, 5, 4, 7, 6, 0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 1,
                                 2, 6, 7, 2, 7, 3, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
    box->SetPositions(p);
    box->SetTriangles(t);
    AddSquare("box", {0, 0, 0}, nullptr, box);
    MeshCollider& below = AddSquare("below", {0, -2.5f, 0});
    RaycastHit hit;
    ASSERT_TRUE(CastDown({0.2f, 3, 0.3f}, hit));
    EXPECT_EQ(hit.collider->Node().Name(), "box");  // from outside the box is seen
    ASSERT_TRUE(CastDown({0.2f, -1, 0.3f}, hit));
    EXPECT_EQ(hit.collider, &below);
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);
}

TEST_F(PhysicsTest, DistanceIsInWorldUnitsForAnUnnormalisedDirection) {
    AddSquare("s", {0, 0, 0});
    RaycastHit hit;
    // The direction is 20 long. Measured in multiples of it the hit would be at 0.2; both the
    // limit of 5 and the result of 4 are in world units instead.
    ASSERT_TRUE(physics.Raycast({0, 4, 0}, {0, -20, 0}, 5.0f, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
}

TEST_F(PhysicsTest, NothingBehindTheOriginCounts) {
    // One mesh of two layers, y = 0 and y = -1; the ray starts between them, inside the bounds.
    auto slab = std::make_shared<Mesh>();
    std::vector<Vec3> p{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}};
    std::vector<std::uint32_t> t{0, 2, 1, 3, 5, 4};
    slab->SetPositions(p);
    slab->SetTriangles(t);
    AddSquare("slab", {0, 0, 0}, nullptr, slab);
    RaycastHit hit;
    // The upper layer lies half a unit behind the start and the lower one half a unit ahead.
    // Overlapping the mesh's box is not enough; each triangle's own distance has to be at least
    // zero.
    ASSERT_TRUE(CastDown({0.5f, -0.5f, -0.5f}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
    EXPECT_TRUE(Near(hit.point, {0.5f, -1, -0.5f}));
}

// Local placement of one node. The defaults are no shift, no turn and unit scale, so a table row
// names only what it changes.
struct Placement {
    Vec3 position{};
    Vec3 euler{};
    Vec3 scale = Vec3::One();
    void ApplyTo(SceneNode& n) const {
        n.SetLocalPosition(position);
        n.SetLocalEulerAngles(euler);
        n.SetLocalScale(scale);
    }
};

// One cast at a child node under a parent. The expected point and normal are read only in rows
// where hits is true, so the rows for misses leave them out.
struct TransformCase {
    const char* name;
    Placement parent, child;
    Vec3 origin, direction;
    bool hits;
    Vec3 point{}, normal{};
};

TEST_F(PhysicsTest, CastsThroughRotatedScaledAndParentedNodes) {
    const Vec3 down = Vec3::Down();
    // Some rows worked out: tilted 45 degrees about x, the surface at z = 0.5 lies at y = -0.5. A
    // parent turned 90 degrees about y takes its child from (3,0,0) to (0,0,-3). Under the scaled
    // parent the height is -1 + 3 * 1 = 2. Two negative scales amount to a half turn and put the
    // front below, whereas a single one reverses the winding but must leave the front on top.
    const TransformCase cases[] = {
        {.name = "stretched along x: inside the stretch",
         .child = {.scale = {4, 1, 1}},
         .origin = {3.5f, 5, 0},
         .direction = down,
         .hits = true,
         .point = {3.5f, 0, 0},
         .normal = Vec3::Up()},
        {.name = "stretched along x: beyond it",
         .child = {.scale = {4, 1, 1}},
         .origin = {4.5f, 5, 0},
         .direction = down,
         .hits = false},
        {.name = "squeezed along z",
         .child = {.scale = {1, 1, 0.25f}},
         .origin = {0, 5, 0.5f},
         .direction = down,
         .hits = false},
        {.name = "stood up about z: hit side-on",
         .child = {.euler = {0, 0, 90}},
         .origin = {-6, 0.5f, 0.5f},
         .direction = Vec3::Right(),
         .hits = true,
         .point = {0, 0.5f, 0.5f},
         .normal = {-1, 0, 0}},
        {.name = "stood up about z: a vertical ray misses",
         .child = {.euler = {0, 0, 90}},
         .origin = {0.5f, 5, 0},
         .direction = down,
         .hits = false},
        {.name = "tilted 45 degrees about x",
         .child = {.euler = {45, 0, 0}},
         .origin = {0, 5, 0.5f},
         .direction = down,
         .hits = true,
         .point = {0, -0.5f, 0.5f},
         .normal = Vec3(0, 1, 1).Normalized()},
        {.name = "child of a turned parent: where it went",
         .parent = {.euler = {0, 90, 0}},
         .child = {.position = {3, 0, 0}},
         .origin = {0, 5, -3},
         .direction = down,
         .hits = true,
         .point = {0, 0, -3},
         .normal = Vec3::Up()},
        {.name = "child of a turned parent: where it was",
         .parent = {.euler = {0, 90, 0}},
         .child = {.position = {3, 0, 0}},
         .origin = {3, 5, 0},
         .direction = down,
         .hits = false},
        {.name = "child of a scaled, moved parent",
         .parent = {.position = {0, -1, 0}, .scale = {2, 3, 2}},
         .child = {.position = {0, 1, 0}},
         .origin = {1.9f, 5, -1.9f},
         .direction = down,
         .hits = true,
         .point = {1.9f, 2, -1.9f},
         .normal = Vec3::Up()},
        {.name = "turned over by two negative scales: its front faces down",
         .child = {.scale = {-1, -1, 1}},
         .origin = {0.5f, -5, 0.5f},
         .direction = Vec3::Up(),
         .hits = true,
         .point = {0.5f, 0, 0.5f},
         .normal = Vec3::Down()},
        {.name = "turned over: nothing from above",
         .child = {.scale = {-1, -1, 1}},
         .origin = {0.5f, 5, 0.5f},
         .direction = down,
         .hits = false},
        {.name = "mirrored by one negative scale: still facing up",
         .child = {.scale = {-1, 1, 1}},
         .origin = {0.5f, 5, 0.5f},
         .direction = down,
         .hits = true,
         .point = {0.5f, 0, 0.5f},
         .normal = Vec3::Up()},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        World w;
        SceneNode& parent = w.CreateNode("parent");
        SceneNode& child = w.CreateNode("child", &parent);
        child.AddComponent<MeshCollider>(square);
        // The nodes are placed after the collider was added, so the cast has to use the transform
        // of the moment and not the one at registration.
        tc.parent.ApplyTo(parent);
        tc.child.ApplyTo(child);
        RaycastHit hit;
        bool hitSomething = w.Service<Physics>().Raycast(tc.origin, tc.direction, kInf, hit);
        ASSERT_EQ(hitSomething, tc.hits);
        if (!tc.hits)
            continue;
        EXPECT_TRUE(Near(hit.point, tc.point));
        EXPECT_TRUE(Near(hit.normal, tc.normal));
        // The distance must be that between origin and point in the world, also where the node's
        // scale makes local lengths differ.
        EXPECT_NEAR(hit.distance, Distance(tc.origin, tc.point), 1e-4f);
    }
}

TEST_F(PhysicsTest, SkipsDisabledCollidersAndInactiveNodesUntilTheyComeBack) {
    SceneNode& group = world.CreateNode("group");
    MeshCollider& top = AddSquare("top", {0, 0, 0}, &group);
    AddSquare("below", {0, -2, 0});
    EXPECT_EQ(physics.ColliderCount(), 2u);

    top.SetEnabled(false);
    EXPECT_STREQ(HitName({0, 5, 0}), "below");
    // Only colliders that can be hit at present are counted.
    EXPECT_EQ(physics.ColliderCount(), 1u);
    top.SetEnabled(true);
    EXPECT_STREQ(HitName({0, 5, 0}), "top");

    top.Node().SetActive(false);
    EXPECT_STREQ(HitName({0, 5, 0}), "below");
    top.Node().SetActive(true);

    // The collider and its own node stay switched on here; an inactive ancestor is enough to take
    // it out.
    group.SetActive(false);
    EXPECT_STREQ(HitName({0, 5, 0}), "below");
    group.SetActive(true);
    EXPECT_STREQ(HitName({0, 5, 0}), "top");
}

TEST_F(PhysicsTest, CollidersLeaveWithTheirNodeOrThemselves) {
    MeshCollider& a = AddSquare("a", {0, 0, 0});
    MeshCollider& b = AddSquare("b", {0, -1, 0});
    AddSquare("c", {0, -2, 0});

    // No step stands between this and the cast, so a destroyed node must leave Physics straight
    // away.
    world.Destroy(a.Node());
    EXPECT_STREQ(HitName({0, 5, 0}), "b");  // gone at once, not only at the end of the frame
    // Here only the component goes and its node stays in the world. The step lets the frame end
    // before the count is checked.
    world.Destroy(b);
    world.Step(0.02f);
    EXPECT_STREQ(HitName({0, 5, 0}), "c");
    EXPECT_EQ(physics.ColliderCount(), 1u);
}

TEST_F(PhysicsTest, CollidersSharingOneMeshEachUseTheirOwnPlacement) {
    MeshCollider& left = AddSquare("left", {-5, 0, 0});
    MeshCollider& right = AddSquare("right", {5, -1, 0});
    // The right square now covers x from 2 to 8. If the scale reached the left one through the
    // shared mesh, it would cover -8 to -2 and the cast at -3.5 would hit it.
    right.Node().SetLocalScale({3, 1, 3});
    EXPECT_EQ(left.mesh, right.mesh);

    EXPECT_STREQ(HitName({-5.5f, 5, 0}), "left");
    EXPECT_STREQ(HitName({7.5f, 5, 2.5f}), "right");
    EXPECT_STREQ(HitName({-3.5f, 5, 0}), "none");
}

// Colliders under one parent are cast against as a group, through boxes kept in the parent's space:
// every change of a member's place, parent, mesh or membership must reach the next cast.
TEST_F(PhysicsTest, AGroupOfSiblingsSeesEveryChangeOfItsMembers) {
    SceneNode& slice = world.CreateNode("slice");
    SceneNode& other = world.CreateNode("other");
    other.SetLocalPosition({0, -10, 0});
    MeshCollider& a = AddSquare("a", {0, 0, 0}, &slice);
    MeshCollider& b = AddSquare("b", {10, 0, 0}, &slice);
    EXPECT_STREQ(HitName({0, 5, 0}), "a");
    EXPECT_STREQ(HitName({10, 5, 0}), "b");
    EXPECT_STREQ(HitName({20, 5, 0}), "none");

    b.Node().SetLocalPosition({20, 0, 0});  // a member moves inside its parent
    EXPECT_STREQ(HitName({10, 5, 0}), "none");
    EXPECT_STREQ(HitName({20, 5, 0}), "b");

    slice.SetLocalEulerAngles({0, 180, 0});  // the parent turns: its members with it
    EXPECT_STREQ(HitName({-20, 5, 0}), "b");
    EXPECT_STREQ(HitName({20, 5, 0}), "none");

    b.Node().SetParent(&other, false);  // to another parent, local values kept
    EXPECT_STREQ(HitName({-20, 5, 0}), "none");
    EXPECT_STREQ(HitName({20, 5, 0}), "b");
    EXPECT_FLOAT_EQ(
        [&] {
            RaycastHit h;
            CastDown({20, 5, 0}, h);
            return h.distance;
        }(),
        15.0f);

    b.Node().SetParent(nullptr, true);  // loose, where it stood
    EXPECT_STREQ(HitName({20, 5, 0}), "b");
    b.Node().SetParent(&slice, true);  // and back into the first group, where it stands
    EXPECT_STREQ(HitName({20, 5, 0}), "b");

    a.mesh = Square();  // another mesh, then reshaped
    std::vector<Vec3> wide{{-4, 0, -1}, {4, 0, -1}, {4, 0, 1}, {-4, 0, 1}};
    a.mesh->SetPositions(wide);
    EXPECT_STREQ(HitName({3.5f, 5, 0}), "a");

    a.SetEnabled(false);  // a member leaves, the group stays for the other
    EXPECT_STREQ(HitName({0, 5, 0}), "none");
    EXPECT_STREQ(HitName({20, 5, 0}), "b");
    a.SetEnabled(true);
    EXPECT_STREQ(HitName({0, 5, 0}), "a");

    slice.SetLocalScale({0, 0, 0});  // a collapsed parent hides its members
    EXPECT_STREQ(HitName({0, 5, 0}), "none");
    EXPECT_EQ(physics.ColliderCount(), 2u);
}

// A group under a parent of its own (a slice in the tower) is tested in that grandparent's space:
// its box there must follow the slice's place in the tower, the tower's own moves, and a slice that
// leaves the tower, joins another or collapses.
TEST_F(PhysicsTest, ASliceInATowerSeesEveryMoveOfTheTowerAndOfItsPlaceInIt) {
    SceneNode& tower = world.CreateNode("tower");
    SceneNode& slice = world.CreateNode("slice", &tower);
    AddSquare("a", {3, 0, 0}, &slice);
    EXPECT_STREQ(HitName({3, 5, 0}), "a");

    tower.SetLocalEulerAngles({0, 180, 0});  // the tower turns: the slice with it
    EXPECT_STREQ(HitName({3, 5, 0}), "none");
    EXPECT_STREQ(HitName({-3, 5, 0}), "a");

    slice.SetLocalPosition({0, -2, 0});  // the slice moves down inside the tower
    RaycastHit hit;
    ASSERT_TRUE(CastDown({-3, 5, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 7.0f);
    EXPECT_FALSE(CastDown({-3, 5, 0}, hit, 6.5f));

    slice.SetLocalEulerAngles({0, 90, 0});  // and turns inside it: 3 on x, turned twice
    EXPECT_STREQ(HitName({-3, 5, 0}), "none");
    EXPECT_STREQ(HitName({0, 5, 3}), "a");

    tower.SetLocalScale({2, 2, 2});  // the tower grows: the slice twice as far out and down
    ASSERT_TRUE(CastDown({0, 5, 6}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 9.0f);

    slice.SetParent(nullptr, true);  // off the tower where it stands, as a slice flying apart
    tower.SetLocalEulerAngles({0, 0, 0});
    ASSERT_TRUE(CastDown({0, 5, 6}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 9.0f);

    SceneNode& other = world.CreateNode("other tower");
    other.SetLocalPosition({0, -10, 0});
    slice.SetParent(&other, false);  // into another tower, local values kept: 10 lower
    ASSERT_TRUE(CastDown({0, 5, 6}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 19.0f);

    slice.SetLocalScale({0, 0, 0});  // a collapsed slice in a tower hides its bits
    EXPECT_STREQ(HitName({0, 5, 6}), "none");
    EXPECT_STREQ(HitName({0, 5, 0}), "none");
    slice.SetLocalScale({2, 2, 2});
    EXPECT_STREQ(HitName({0, 5, 6}), "a");
    other.SetLocalScale({0, 0, 0});  // and so does a collapsed tower
    EXPECT_STREQ(HitName({0, 5, 6}), "none");
    EXPECT_STREQ(HitName({0, 5, 0}), "none");
}

// A slice's box in the tower's space is kept while the tower turns and other slices move, and made
// anew as soon as the slice itself is placed anew, even back where it stood.
TEST_F(PhysicsTest, ASliceKeepsItsBoxInTheTowerUntilItIsPlacedAnew) {
    SceneNode& tower = world.CreateNode("tower");
    SceneNode& near = world.CreateNode("near", &tower);
    SceneNode& far = world.CreateNode("far", &tower);
    far.SetLocalPosition({0, -4, 0});
    AddSquare("a", {3, 0, 0}, &near);
    AddSquare("b", {-3, 0, 0}, &far);
    RaycastHit hit;
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f, 360.0f}) {
        tower.SetLocalEulerAngles({0, angle, 0});
        const Vec3 a = RotateAboutY({3, 5, 0}, angle), b = RotateAboutY({-3, 5, 0}, angle);
        EXPECT_STREQ(HitName(a), "a") << angle;
        ASSERT_TRUE(CastDown(b, hit)) << angle;
        EXPECT_EQ(hit.collider->Node().Name(), "b");
        EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    }
    near.SetLocalPosition({0, 2, 6});  // one slice moves: the other's box holds
    EXPECT_STREQ(HitName({3, 5, 0}), "none");
    ASSERT_TRUE(CastDown({3, 5, 6}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    ASSERT_TRUE(CastDown({-3, 5, 0}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    far.SetLocalEulerAngles({0, 180, 0});  // the other turns in the tower: b where a was, 4 lower
    EXPECT_STREQ(HitName({-3, 5, 0}), "none");
    ASSERT_TRUE(CastDown({3, 1, 0}, hit));
    EXPECT_EQ(hit.collider->Node().Name(), "b");
    near.SetLocalPosition({0, 0, 0});  // back where it stood
    ASSERT_TRUE(CastDown({3, 5, 0}, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
}

// The groups decide only which colliders are tried, never which one wins: the nearest hit, and of
// equal ones the collider registered first, as for colliders on their own.
TEST_F(PhysicsTest, GroupedCollidersHitExactlyAsLoneOnesDo) {
    // A second world holds the same colliders on root nodes, as the reference that the grouped
    // ones are compared with.
    World loose;
    Physics& lonePhysics = loose.Service<Physics>();
    SceneNode& tower = world.CreateNode("tower");
    tower.SetLocalEulerAngles({0, 33, 0});
    std::vector<MeshCollider*> grouped, lone;
    for (int s = 0; s < 6; ++s) {
        SceneNode& slice = world.CreateNode("slice", &tower);
        slice.SetLocalPosition({0, -2.5f * static_cast<float>(s), 0});
        slice.SetLocalEulerAngles({0, -5.0f * static_cast<float>(s), 0});
        for (int k = 0; k < 8; ++k) {
            SceneNode& bit = world.CreateNode("bit", &slice);
            bit.SetLocalEulerAngles({0, 45.0f * static_cast<float>(k), 0});
            // Squares 2 wide on a radius of 3 overlap slightly at their inner corners, so a ray
            // can meet two of them at one height.
            bit.SetLocalPosition(RotateAboutY({0, 0, 3}, 45.0f * static_cast<float>(k)));
            grouped.push_back(&bit.AddComponent<MeshCollider>(square));
            // The same placement on a root node: a loose collider of the same world matrix.
            SceneNode& twin = loose.CreateNode("twin");
            // The fourth column of the matrix is the world position. No node here is scaled, so
            // position and rotation together reproduce the whole placement.
            const Mat4& m = bit.LocalToWorld();
            twin.SetLocalPosition({m.At(0, 3), m.At(1, 3), m.At(2, 3)});
            twin.SetLocalRotation(bit.Rotation());
            // Twins are added in the same order as the grouped colliders, so equal indices mean
            // the same square and ties fall alike in both worlds.
            lone.push_back(&twin.AddComponent<MeshCollider>(square));
        }
    }
    // A fixed seed lets a failing ray be found again by its number.
    Random rng(7);
    int hits = 0;
    for (int i = 0; i < 500; ++i) {
        const Vec3 from{rng.Range(-5.0f, 5.0f), rng.Range(-5.0f, 5.0f), rng.Range(-5.0f, 5.0f)};
        const Vec3 dir = rng.OnUnitSphere();
        RaycastHit g, l;
        const bool gh = physics.Raycast(from, dir, 20.0f, g);
        ASSERT_EQ(gh, lonePhysics.Raycast(from, dir, 20.0f, l)) << "ray " << i;
        if (!gh)
            continue;
        ++hits;
        // The two worlds hold different collider objects, so a hit is turned into its place in the
        // list before it is compared.
        const auto at = [](const std::vector<MeshCollider*>& v, const MeshCollider* c) {
            return std::find(v.begin(), v.end(), c) - v.begin();
        };
        ASSERT_EQ(at(grouped, g.collider), at(lone, l.collider)) << "ray " << i;
        ASSERT_NEAR(g.distance, l.distance, 1e-4f) << "ray " << i;
    }
    // Agreement on nothing but misses would prove little, so a fair share of the rays has to hit.
    EXPECT_GT(hits, 50);
}

// The pieces of a slice flying apart move, turn and shrink under a root that stays: a cast first
// asks whether it can reach them at all, which must never hide a piece a lone collider would show,
// nor miss a reshaped mesh while nothing moves.
TEST_F(PhysicsTest, PiecesFlyingApartHitExactlyAsLoneOnesDo) {
    World loose;
    Physics& lonePhysics = loose.Service<Physics>();
    SceneNode& slice = world.CreateNode("slice");
    slice.SetLocalPosition({0, -3, 0});
    slice.SetLocalEulerAngles({0, 20, 0});
    auto wide = Square();
    std::vector<SceneNode*> pieces, twins;
    std::vector<MeshCollider*> grouped, lone;
    for (int k = 0; k < 8; ++k) {
        // One piece has a mesh of its own, far from its origin, reshaped in flight.
        auto mesh = k == 3 ? wide : square;
        SceneNode& piece = world.CreateNode("piece", &slice);
        piece.SetLocalPosition(RotateAboutY({0, 0, 2}, 45.0f * static_cast<float>(k)));
        pieces.push_back(&piece);
        grouped.push_back(&piece.AddComponent<MeshCollider>(mesh));
        SceneNode& twin = loose.CreateNode("twin");
        twins.push_back(&twin);
        lone.push_back(&twin.AddComponent<MeshCollider>(mesh));
    }
    const auto twinsFollow = [&] {
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Mat4& m = pieces[k]->LocalToWorld();
            twins[k]->SetLocalPlacement({m.At(0, 3), m.At(1, 3), m.At(2, 3)}, pieces[k]->Rotation(),
                                        pieces[k]->LocalScale());
        }
    };
    Random rng(11);
    int hits = 0, misses = 0;
    const auto castAlike = [&](Vec3 from, Vec3 dir, int frame) {
        RaycastHit g, l;
        const bool gh = physics.Raycast(from, dir, 30.0f, g);
        ASSERT_EQ(gh, lonePhysics.Raycast(from, dir, 30.0f, l)) << "frame " << frame;
        if (!gh) {
            ++misses;
            return;
        }
        ++hits;
        const auto at = [](const std::vector<MeshCollider*>& v, const MeshCollider* c) {
            return std::find(v.begin(), v.end(), c) - v.begin();
        };
        ASSERT_EQ(at(grouped, g.collider), at(lone, l.collider)) << "frame " << frame;
        ASSERT_NEAR(g.distance, l.distance, 1e-4f) << "frame " << frame;
    };
    const auto fly = [&](int frame) {
        const float t = static_cast<float>(frame % 60) / 60.0f;
        const float s = 1.0f - t;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const auto kf = static_cast<float>(k);
            const Vec3 out = RotateAboutY({0, 0, 2.0f + 6.0f * t}, 45.0f * kf);
            pieces[k]->SetLocalPlacement({out.x, (0.1f * kf - 0.3f) * t * 10.0f, out.z},
                                         Quat::Euler(300.0f * t, 40.0f * kf, 100.0f * t),
                                         {s, s * (k == 5 ? -1.0f : 1.0f), s});
        }
        twinsFollow();
    };
    // One ray a frame, so that each is the first to find the pieces moved: at a piece, near its
    // edge or just past it, down or from anywhere around it.
    for (int frame = 0; frame < 600; ++frame) {
        fly(frame);
        const Vec3 target = pieces[static_cast<std::size_t>(frame) % pieces.size()]->Position() +
                            Vec3{rng.Range(-1.5f, 1.5f), rng.Range(-0.5f, 0.5f), rng.Range(-1.5f, 1.5f)};
        const Vec3 from = frame % 2 == 0 ? target + Vec3{0, 5, 0} : target + rng.OnUnitSphere() * 5.0f;
        castAlike(from, (target - from).Normalized(), frame);
    }
    // Nothing moves after a ray that passed far from the pieces; the lone piece's mesh then grows
    // far out from its origin, where the next ray looks.
    fly(10);
    castAlike({40, 5, 40}, Vec3::Down(), -1);
    const std::vector<Vec3> far{{6, 0, -1}, {9, 0, -1}, {9, 0, 1}, {6, 0, 1}};
    wide->SetPositions(far);
    const int before = hits;
    castAlike(pieces[3]->TransformPoint({7.5f, 0, 0}) + Vec3{0, 5, 0}, Vec3::Down(), -2);
    EXPECT_EQ(hits, before + 1);
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 200);
}

TEST_F(PhysicsTest, AClonedColliderSharesTheMeshAndRegisters) {
    MeshCollider& original = AddSquare("template", {0, 0, 0});
    SceneNode& copy = world.Clone(original.Node());
    // Raised above the original, the copy is the nearer of the two. Hitting it shows that it
    // registered by itself and uses its own node's placement.
    copy.SetLocalPosition({0, 2, 0});

    auto* cloned = copy.GetComponent<MeshCollider>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->mesh, original.mesh);
    EXPECT_EQ(physics.ColliderCount(), 2u);
    RaycastHit hit;
    ASSERT_TRUE(CastDown({0, 5, 0}, hit));
    EXPECT_EQ(hit.collider, cloned);
}

TEST_F(PhysicsTest, MaxDistanceIncludesItsEndAndNothingBeyond) {
    AddSquare("s", {0, 0, 0});
    RaycastHit hit;
    // A hit exactly at the limit counts and one a thousandth beyond does not, so the comparison
    // includes equality.
    EXPECT_TRUE(CastDown({0, 3, 0}, hit, 3.0f));
    EXPECT_FALSE(CastDown({0, 3, 0}, hit, 2.999f));
    EXPECT_FALSE(CastDown({0, 3, 0}, hit, 0.0f));
    // A limit of zero is still a valid request: a ray that starts on the surface hits at distance
    // 0.
    EXPECT_TRUE(CastDown({0, 0, 0}, hit, 0.0f));  // starting on the surface
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
}

TEST_F(PhysicsTest, AMissOrABadRequestReportsNothingAndLeavesTheHitAlone) {
    AddSquare("s", {0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
    };
    // The first three rows are proper casts that miss; the others must be turned down. The tiny
    // direction is not zero but too short to normalise, and an infinite distance is allowed while
    // an infinite origin is not.
    const Case cases[] = {
        {"pointing away", {0, 1, 0}, Vec3::Up(), kInf},
        {"beside the square", {1.5f, 1, 0}, Vec3::Down(), kInf},
        {"parallel, in its plane", {-5, 0, 0}, Vec3::Right(), kInf},
        {"zero direction", {0, 1, 0}, Vec3::Zero(), kInf},
        {"tiny direction", {0, 1, 0}, {0, -1e-6f, 0}, kInf},
        {"NaN direction", {0, 1, 0}, {0, nan, 0}, kInf},
        {"NaN origin", {nan, 1, 0}, Vec3::Down(), kInf},
        {"infinite origin", {0, kInf, 0}, Vec3::Down(), kInf},
        {"negative distance", {0, 1, 0}, Vec3::Down(), -1.0f},
        {"NaN distance", {0, 1, 0}, Vec3::Down(), nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // A marker value that a cast would overwrite if it wrote to the result before knowing that
        // it had a hit.
        hit.distance = 42.0f;
        EXPECT_FALSE(physics.Raycast(c.origin, c.direction, c.maxDistance, hit));
        EXPECT_EQ(hit.distance, 42.0f);
        EXPECT_EQ(hit.collider, nullptr);
    }
}

TEST_F(PhysicsTest, HitsNoTrianglesOfAMalformedOrMissingMeshOrACollapsedNode) {
    auto broken = std::make_shared<Mesh>();
    std::vector<Vec3> p{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}};
    // The mesh has three points, so index 7 must not be looked up, and the last two indices make
    // no triangle.
    std::vector<std::uint32_t> t{0, 1, 7, 0, 1};  // an index past the end, then a stray pair
    broken->SetPositions(p);
    broken->SetTriangles(t);
    AddSquare("broken", {0, 0, 0}, nullptr, broken);
    // A collider may exist with no mesh at all; casts have to pass over it.
    world.CreateNode("no mesh").AddComponent<MeshCollider>();
    MeshCollider& flat = AddSquare("flat", {0, -1, 0});
    // Without width the transform cannot be inverted, so there is no local space to cast in.
    flat.Node().SetLocalScale({0, 1, 1});
    AddSquare("floor", {0, -2, 0});

    // The ray goes down where the broken triangle and the collapsed square would be, and only the
    // sound floor at y = -2 may answer.
    EXPECT_STREQ(HitName({0, 5, -0.5f}), "floor");
}

// Eight 45-degree segments of a flat ring (radii 4 to 10), each its own node sharing one mesh, the
// way a slice's bits are laid out.
std::shared_ptr<Mesh> RingSegment() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> p;
    std::vector<std::uint32_t> t;
    // Four pairs of points 15 degrees apart span 45 degrees. Each pair is the outer point, index
    // 2k, and then the inner one, 2k + 1.
    for (std::uint32_t k = 0; k <= 3; ++k) {
        p.push_back(RotateAboutY({0, 0, 10}, 15.0f * static_cast<float>(k)));
        p.push_back(RotateAboutY({0, 0, 4}, 15.0f * static_cast<float>(k)));
        // From the second pair on, two triangles close the strip back to the pair before: for k =
        // 1 they are 0, 2, 3 and 0, 3, 1, both facing up. The first pair has nothing behind it to
        // join.
        if (k > 0)
            t.insert(t.end(), {2 * k - 2, 2 * k, 2 * k + 1, 2 * k - 2, 2 * k + 1, 2 * k - 1});
    }
    mesh->SetPositions(p);
    mesh->SetTriangles(t);
    return mesh;
}

TEST_F(PhysicsTest, ARayDownTheSeamBetweenTwoBitsStillHitsOne) {
    auto segment = RingSegment();
    // Different turns of the whole ring give the shared edges different rounding, 17.3 being one
    // with no round sines or cosines.
    for (float turn : {0.0f, -5.0f, -45.0f, -85.0f, 17.3f}) {
        World w;
        SceneNode& slice = w.CreateNode("slice");
        slice.SetLocalEulerAngles({0, turn, 0});
        for (int j = 0; j < 8; ++j) {
            SceneNode& bit = w.CreateNode("bit", &slice);
            // One bit's edge at 45 degrees is the next one's edge at 0, but the two reach the
            // world through different rotations and may differ in the last digits. A strict edge
            // test could let a ray slip between them.
            bit.SetLocalEulerAngles({0, 45.0f * static_cast<float>(j), 0});
            bit.AddComponent<MeshCollider>(segment);
        }
        for (int j = 0; j < 8; ++j) {
            for (float r : {4.5f, 5.0f, 7.0f, 9.5f}) {
                Vec3 seam = slice.TransformPoint(RotateAboutY({0, 0, r}, 45.0f * static_cast<float>(j)));
                RaycastHit hit;
                // Either neighbour is a right answer, so only a hit is asked for and not which
                // one.
                EXPECT_TRUE(w.Service<Physics>().Raycast(seam + Vec3{0, 5, 0}, Vec3::Down(), kInf, hit))
                    << "turn " << turn << ", seam " << j << ", radius " << r;
            }
        }
    }
}

TEST_F(PhysicsTest, GravityDefaultsToEarthAndRefusesNonFiniteValues) {
    EXPECT_TRUE(Near(physics.Gravity(), {0, -9.81f, 0}));
    physics.SetGravity({0, -20, 1});
    EXPECT_TRUE(Near(physics.Gravity(), {0, -20, 1}));

    // Capturing starts after the valid change, so the one line expected below can only come from
    // the refused value.
    test::LogCapture log(world.Logger());
    physics.SetGravity({0, std::numeric_limits<float>::quiet_NaN(), 0});
    // One NaN component is enough to refuse the whole vector, and the gravity set before stays in
    // force.
    EXPECT_TRUE(Near(physics.Gravity(), {0, -20, 1}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("non-finite gravity"), std::string::npos);
}

}  // namespace
