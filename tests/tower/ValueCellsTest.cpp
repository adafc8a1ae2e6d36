/*
 * Checks that fresh value cells hold false or zero, and fixes the value types of the int, float
 * and bool cells at compile time, so changing one stops the build.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "tower/BoolS.h"
#include "tower/BoolValue.h"
#include "tower/FloatS.h"
#include "tower/IntS.h"

namespace tumbler {
namespace {

TEST(ValueCells, StartFalseAndZeroWithTheirOwnValueTypes) {
    EXPECT_FALSE(BoolS{}.Value);
    EXPECT_FALSE(BoolValue{}.Value);
    EXPECT_EQ(IntS{}.Value, 0);
    EXPECT_EQ(FloatS{}.Value, 0.0f);
    static_assert(std::is_same_v<decltype(IntS::Value), std::int32_t>);
    static_assert(std::is_same_v<decltype(FloatS::Value), float>);
    static_assert(std::is_same_v<decltype(BoolS::Value), bool>);
}

}  // namespace
}  // namespace tumbler
