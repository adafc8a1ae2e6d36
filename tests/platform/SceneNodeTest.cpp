/*
 * Tests the node tree of a world: placement, parent links, activity, lookup, cloning and delayed
 * destruction. The world creates the nodes and hands out references, so each test makes its World
 * first and uses the nodes while it exists. Placement is compared with Near and SameRotation,
 * because combining rotations and scales leaves rounding errors. The clone test also depends on
 * Tag, whose RemapReferences swaps pointers into the source tree for pointers into the copy.
 */
#include <gtest/gtest.h>

#include "platform/CloneMap.h"
#include "platform/World.h"
#include "support/Approx.h"

using namespace tumbler;
using tumbler::test::Near;
using tumbler::test::SameRotation;

namespace {
struct Tag : Component {
    TUMBLER_CLONABLE(Tag)
    int value = 0;
    SceneNode* target = nullptr;  // a reference that a clone must point into its own tree
    Tag* peer = nullptr;
    // A pointer to something inside the cloned tree is exchanged for its copy, and one to
    // something outside stays as it is. A reference left out here would leave the clone pointing
    // into its source.
    void RemapReferences(const CloneMap& map) override {
        map.Apply(target);
        map.Apply(peer);
    }
};
}  // namespace

TEST(SceneNode, ParentChangeKeepsOrDropsWorldPlacement) {
    World w;
    SceneNode& parent = w.CreateNode("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(Quat::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});

    SceneNode& keep = w.CreateNode("keep");
    keep.SetLocalPosition({1, 2, 3});
    keep.SetLocalRotation(Quat::Euler(0, 30, 0));
    keep.SetParent(&parent, true);
    EXPECT_TRUE(Near(keep.Position(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(keep.Rotation(), Quat::Euler(0, 30, 0)));
    // Keeping the world placement means changing the local one: under a parent scaled by 2, the
    // local scale must become 0.5 for the product to stay 1.
    EXPECT_TRUE(Near(keep.LossyScale(), {1, 1, 1}));

    SceneNode& drop = w.CreateNode("drop");
    drop.SetLocalPosition({1, 0, 0});
    drop.SetParent(&parent, false);
    EXPECT_TRUE(Near(drop.LocalPosition(), {1, 0, 0}));
    // Local (1, 0, 0), scaled by 2 and turned 90 degrees about y: (0, 0, -2) from the parent.
    EXPECT_TRUE(Near(drop.Position(), {10, 0, -2}));

    // Moving the parent moves the children; detaching with keepWorld leaves them in place.
    parent.SetLocalPosition({0, 5, 0});
    // The child's offset of (0, 0, -2) is unchanged, so adding it to the parent's new position
    // gives (0, 5, -2).
    EXPECT_TRUE(Near(drop.Position(), {0, 5, -2}));
    drop.SetParent(nullptr, true);
    EXPECT_TRUE(Near(drop.Position(), {0, 5, -2}));
    // Without a parent nothing else scales the node, so the factor of 2 must have moved into its
    // own local scale.
    EXPECT_TRUE(Near(drop.LossyScale(), {2, 2, 2}));
}

TEST(SceneNode, RefusesToBecomeItsOwnDescendant) {
    World w;
    SceneNode& a = w.CreateNode("a");
    SceneNode& b = w.CreateNode("b", &a);
    // b is below a, so accepting this would close a loop, and a walk up the parent links would not
    // end. The refusal must leave both links as they were.
    EXPECT_FALSE(a.SetParent(&b));
    EXPECT_FALSE(a.SetParent(&a));
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.Parent(), nullptr);
}

TEST(SceneNode, WorldPositionSetterRoundTripsThroughRotatedScaledParents) {
    World w;
    SceneNode& root = w.CreateNode("root");
    root.SetLocalRotation(Quat::Euler(10, 45, 0));
    // SetPosition has to undo the parent in reverse order, first the rotation and then the scale.
    // The unequal scale makes a wrong order show, which a uniform one would hide.
    root.SetLocalScale({1, 3, 0.5f});
    SceneNode& child = w.CreateNode("child", &root);
    child.SetPosition({0, -2.5f, 0});
    // The rotation is set after the position and both are checked afterwards, so turning the child
    // must not move it.
    child.SetRotation(Quat::Euler(0, -5, 0));
    EXPECT_TRUE(Near(child.Position(), {0, -2.5f, 0}));
    EXPECT_TRUE(SameRotation(child.Rotation(), Quat::Euler(0, -5, 0)));
}

TEST(SceneNode, ActiveInHierarchyFollowsAncestors) {
    World w;
    SceneNode& a = w.CreateNode("a");
    SceneNode& b = w.CreateNode("b", &a);
    SceneNode& c = w.CreateNode("c", &b);
    a.SetActive(false);
    EXPECT_TRUE(c.ActiveSelf());
    EXPECT_FALSE(c.ActiveInHierarchy());
    // c is switched off by its own flag while a is off as well. When a returns, b follows it, but
    // c stays off.
    c.SetActive(false);
    a.SetActive(true);
    EXPECT_TRUE(b.ActiveInHierarchy());
    EXPECT_FALSE(c.ActiveInHierarchy());
    // Re-parenting under an inactive node makes the subtree inactive.
    SceneNode& off = w.CreateNode("off");
    off.SetActive(false);
    b.SetParent(&off);
    EXPECT_FALSE(b.ActiveInHierarchy());
}

TEST(SceneNode, FindsComponentsInChildrenInactiveOnlyWhenAsked) {
    World w;
    SceneNode& root = w.CreateNode("root");
    SceneNode& hidden = w.CreateNode("hidden", &root);
    hidden.SetActive(false);
    Tag& t = hidden.AddComponent<Tag>();
    EXPECT_EQ(root.GetComponentInChildren<Tag>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Tag>(true), &t);
    std::vector<Tag*> all;
    root.GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);
    // These lookups by name ignore activity: the node is inactive and is still found.
    EXPECT_EQ(root.FindDescendant("hidden"), &hidden);
    EXPECT_EQ(w.FindNode("hidden"), &hidden);
}

TEST(SceneNode, CloneCopiesTreeComponentsAndRemapsInnerReferences) {
    World w;
    SceneNode& outside = w.CreateNode("outside");
    SceneNode& src = w.CreateNode("template");
    src.SetLocalPosition({1, 2, 3});
    SceneNode& child = w.CreateNode("child", &src);
    child.SetActive(false);
    Tag& rootTag = src.AddComponent<Tag>();
    Tag& childTag = child.AddComponent<Tag>();
    rootTag.value = 7;
    rootTag.target = &child;
    rootTag.peer = &childTag;
    childTag.target = &outside;

    SceneNode& parent = w.CreateNode("parent");
    // Away from the origin, the copy's local and world positions differ: x is 1 locally and 100 +
    // 1 = 101 in the world.
    parent.SetLocalPosition({100, 0, 0});
    SceneNode& copy = w.Clone(src, &parent);
    ASSERT_EQ(copy.ChildCount(), 1u);
    SceneNode& copyChild = copy.Child(0);
    EXPECT_EQ(copy.Name(), "template");
    EXPECT_TRUE(Near(copy.LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(copy.Position(), {101, 2, 3}));
    // The node's own active flag is copied too, so a switched-off part of a template stays off in
    // its clones.
    EXPECT_FALSE(copyChild.ActiveSelf());

    Tag* copyTag = copy.GetComponent<Tag>();
    Tag* copyChildTag = copyChild.GetComponent<Tag>();
    ASSERT_NE(copyTag, nullptr);
    ASSERT_NE(copyChildTag, nullptr);
    EXPECT_NE(copyTag, &rootTag);
    EXPECT_EQ(copyTag->value, 7);
    EXPECT_EQ(copyTag->target, &copyChild);     // inside the tree: remapped
    EXPECT_EQ(copyTag->peer, copyChildTag);     // a component inside the tree: remapped
    EXPECT_EQ(copyChildTag->target, &outside);  // outside the tree: unchanged
    EXPECT_EQ(&copyTag->Node(), &copy);
}

TEST(SceneNode, DestroyDetachesAtOnceAndFreesAtTheEndOfTheFrame) {
    World w;
    SceneNode& parent = w.CreateNode("parent");
    SceneNode& doomed = w.CreateNode("doomed", &parent);
    w.CreateNode("grandchild", &doomed);
    std::size_t before = w.NodeCount();
    w.Destroy(doomed);
    // Only the links are cut at this point, so searches miss the node although its memory is still
    // held.
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_EQ(w.FindNode("doomed"), nullptr);
    EXPECT_TRUE(doomed.IsDestroyed());  // still readable until the frame ends
    EXPECT_EQ(w.NodeCount(), before);
    w.Step(0.016f);
    // The grandchild goes with its parent, which makes two nodes fewer.
    EXPECT_EQ(w.NodeCount(), before - 2);
}

TEST(SceneNode, LayersByName) {
    World w;
    EXPECT_EQ(w.LayerFromName("Default"), 0);
    int bg = w.LayerFromName("Background");
    EXPECT_NE(bg, 0);
    // Asking again must give the same index, not use up another layer, and the index must lead
    // back to the name.
    EXPECT_EQ(w.LayerFromName("Background"), bg);
    EXPECT_EQ(w.LayerName(bg), "Background");
}
