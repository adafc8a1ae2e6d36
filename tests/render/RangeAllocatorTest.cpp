/*
 * Checks the offsets RangeAllocator hands out: from 0 upwards, with freed ranges kept as holes
 * that later requests fill when they fit.
 */
#include <gtest/gtest.h>

#include "render/RangeAllocator.h"

namespace tumbler {
namespace {

TEST(RangeAllocatorTest, RangesFollowEachOtherFromTheStart) {
    RangeAllocator a;
    EXPECT_EQ(a.Allocate(10), 0u);
    EXPECT_EQ(a.Allocate(5), 10u);
    EXPECT_EQ(a.End(), 15u);
}

TEST(RangeAllocatorTest, AFreedRangeIsReusedByTheFirstThatFits) {
    RangeAllocator a;
    a.Allocate(10);
    std::uint32_t b = a.Allocate(20);
    a.Allocate(10);
    a.Free({b, 20});
    EXPECT_EQ(a.Allocate(30), 40u);  // too big for the hole
    EXPECT_EQ(a.Allocate(15), b);
    // The 15 taken from the hole of 20 at offset 10 leave 5 at offset 25, which this fills
    // exactly.
    EXPECT_EQ(a.Allocate(5), b + 15);
    EXPECT_TRUE(a.FreeRanges().empty());
}

TEST(RangeAllocatorTest, NeighbouringFreeRangesMerge) {
    RangeAllocator a;
    std::uint32_t x = a.Allocate(8), y = a.Allocate(8), z = a.Allocate(8);
    a.Allocate(8);
    a.Free({x, 8});
    a.Free({z, 8});
    EXPECT_EQ(a.FreeRanges().size(), 2u);
    // The range 8 to 16 touches both holes, 0 to 8 and 16 to 24, so the three become one.
    a.Free({y, 8});
    ASSERT_EQ(a.FreeRanges().size(), 1u);
    EXPECT_EQ(a.FreeRanges()[0].start, x);
    EXPECT_EQ(a.FreeRanges()[0].count, 24u);
    EXPECT_EQ(a.Allocate(24), x);
}

TEST(RangeAllocatorTest, FreeingTheLastRangeGivesTheSpaceBack) {
    RangeAllocator a;
    a.Allocate(4);
    std::uint32_t tail = a.Allocate(12);
    // This range ends at End(), so the end moves from 16 back to 4 and no hole is left.
    a.Free({tail, 12});
    EXPECT_EQ(a.End(), 4u);
    EXPECT_TRUE(a.FreeRanges().empty());
}

}  // namespace
}  // namespace tumbler
