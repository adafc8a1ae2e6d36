/*
 * Checks the point and chain records: the Get calls return a changed copy, their plain
 * counterparts change the point in place, and a chain rotates its points about the origin without
 * reordering them.
 */
#include <gtest/gtest.h>

#include "geometry/MeshChain.h"
#include "geometry/MeshPoint.h"
#include "support/Approx.h"

namespace tumbler {
namespace {

using test::Near;

TEST(MeshPoint, ChangedCopiesLeaveTheOriginalAlone) {
    const MeshPoint p({1, 0, 0}, ColorF::Red());
    const Quat quarter = Quat::Euler(0, 90, 0);

    // A quarter turn about y takes +x to -z.
    EXPECT_TRUE(Near(p.GetRotated(quarter).Coords, {0, 0, -1}));
    EXPECT_TRUE(Near(p.GetMoved({0, 2, 0}).Coords, {1, 2, 0}));
    // The direction from (-1, 0, 0) to the point is +x, so x becomes 1 + 3 = 4.
    EXPECT_TRUE(Near(p.GetMovedAwayFrom({-1, 0, 0}, 3).Coords, {4, 0, 0}));
    EXPECT_EQ(p.GetCopy().Color, ColorF::Red());
    EXPECT_EQ(p.Coords, (Vec3{1, 0, 0}));
}

TEST(MeshPoint, InPlaceChangesAndTheZeroDirection) {
    MeshPoint p({0, 3, 0}, ColorF::White());
    p.MoveAwayFrom({0, 1, 0}, 2);
    EXPECT_TRUE(Near(p.Coords, {0, 5, 0}));
    p.MoveAwayFrom({0, 5, 0}, 10);  // on the origin: no direction, no move
    EXPECT_EQ(p.Coords, (Vec3{0, 5, 0}));
    p.Move({1, 1, 1});
    // The move came first and gave (1, 6, 1), so the half turn negates x and z and keeps y.
    p.Rotate(Quat::Euler(0, 180, 0));
    EXPECT_TRUE(Near(p.Coords, {-1, 6, -1}));
}

TEST(MeshChain, RotatesEveryPointInOrder) {
    MeshChain chain;
    EXPECT_TRUE(chain.Points.empty());
    chain.AddPoint({1, 0, 0}, ColorF::Red());
    chain.AddPoint({0, 0, 2}, ColorF::Black());
    chain.Rotate(Quat::Euler(0, 90, 0));
    ASSERT_EQ(chain.Points.size(), 2u);
    EXPECT_TRUE(Near(chain.Points[0].Coords, {0, 0, -1}));
    EXPECT_TRUE(Near(chain.Points[1].Coords, {2, 0, 0}));
    EXPECT_EQ(chain.Points[1].Color, ColorF::Black());
}

}  // namespace
}  // namespace tumbler
