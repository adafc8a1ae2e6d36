/*
 * Checks how a HelixSlice gives its bits a type and how that type shows in names, colours and
 * visibility. Types come from a bit mask or a list of run lengths; the combo look and hiding are
 * then laid over them without changing the type each bit holds. The slice's own list, BitsTypes(),
 * and the bits' BitType are compared separately because hiding a bit makes them differ. The last
 * tests replace the colour palettes, at once or held back by the fever flag until the next typing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SliceFixture.h"
#include "support/Approx.h"
#include "support/CaseName.h"

namespace tumbler {
namespace {

constexpr eBitType R = eBitType::Regular;
constexpr eBitType O = eBitType::Obstacle;

class HelixSliceTyping : public test::SliceTest {
protected:
    // Reads the type stored in each bit, as opposed to the slice's BitsTypes(). A bit hidden with
    // None keeps its old type here while the slice's list reports None.
    static std::vector<eBitType> OwnTypes(const HelixSlice& s) {
        std::vector<eBitType> out;
        for (const auto& b : s.Bits())
            out.push_back(b->BitType);
        return out;
    }
    static std::vector<std::string> Names(const HelixSlice& s) {
        std::vector<std::string> out;
        for (const auto& b : s.Bits())
            out.push_back(b->MeshObject->Name());
        return out;
    }
};

struct MaskCase {
    const char* name;
    int segments;
    std::int32_t mask;
    // Indices expected to be obstacles; the rest of the ring must be Regular.
    std::vector<int> obstacles;
};

class HelixSliceMask : public HelixSliceTyping, public ::testing::WithParamInterface<MaskCase> {};

// Bit i of the ring reads mask bit i % 32, so in a ring of 40 the bits 32 to 39 read mask bits 0
// to 7 again.
TEST_P(HelixSliceMask, ObstaclesFollowMaskBitIModulo32) {
    const MaskCase& c = GetParam();
    HelixSlice& slice = MakeSlice(c.segments);
    slice.Setup(c.mask);
    std::vector<eBitType> expected(static_cast<std::size_t>(c.segments), R);
    for (int i : c.obstacles)
        expected[static_cast<std::size_t>(i)] = O;
    EXPECT_EQ(slice.BitsTypes(), expected);
    EXPECT_EQ(OwnTypes(slice), expected);
    for (const auto& b : slice.Bits()) {
        EXPECT_TRUE(b->MeshObject->ActiveSelf());
        EXPECT_EQ(b->MeshObject->Name(), b->BitType == O ? "Obstacle" : "Regular");
    }
}

// 0x0501 has bits 0, 8 and 10 set, and a ring of 8 uses only bit 0. Bit 31 makes the mask
// negative, hence the casts; a ring of 6 must ignore it, and a ring of 40 must show it once, at
// index 31.
INSTANTIATE_TEST_SUITE_P(
    Masks, HelixSliceMask,
    ::testing::Values(MaskCase{"NoObstacle", 8, 0, {}},
                      MaskCase{"AllObstacles", 8, 0xFF, {0, 1, 2, 3, 4, 5, 6, 7}},
                      MaskCase{"BitsPastTheRingIgnored", 8, 0x0501, {0}},
                      MaskCase{"BitThirtyOnePastTheRing", 6, static_cast<std::int32_t>(0x80000022u), {1, 5}},
                      MaskCase{"LargerRingRepeatsTheMask", 40, 0x9, {0, 3, 32, 35}},
                      MaskCase{
                          "BitThirtyOneOnALargerRing", 40, static_cast<std::int32_t>(0x80000000u), {31}}),
    test::ByCaseName());

TEST_F(HelixSliceTyping, TypedBitsShowTheirPaletteByVertexIndex) {
    HelixSlice& slice = MakeSlice(4);
    slice.Setup(0b0010);
    const auto& regular = slice.Bits()[0]->Mesh->Colors8();
    const auto& obstacle = slice.Bits()[1]->Mesh->Colors8();
    // The indices of bit 0 serve for both bits, which relies on the bits of a slice having the
    // same vertex order.
    const auto& idx = slice.Bits()[0]->ColorIndices;
    for (std::size_t v = 0; v < idx.size(); ++v) {
        EXPECT_EQ(regular[v], scheme.RegularColors[static_cast<std::size_t>(idx[v])]);
        EXPECT_EQ(obstacle[v], scheme.ObstacleColors[static_cast<std::size_t>(idx[v])]);
    }
}

struct RunCase {
    const char* name;
    std::vector<std::int32_t> values;
    // True starts with a Regular run, false with an Obstacle run.
    bool startingMode;
    std::vector<eBitType> expected;
};

class HelixSliceRuns : public HelixSliceTyping, public ::testing::WithParamInterface<RunCase> {};

// The type flips after each run and the list of lengths starts over when it is used up, until the
// ring is full. The flip does not depend on the place in the list: {1} still alternates.
TEST_P(HelixSliceRuns, AlternateFromTheStartingMode) {
    const RunCase& c = GetParam();
    HelixSlice& slice = MakeSlice(8);
    slice.Setup(0xFF);  // every run must overwrite what was there
    slice.Setup(c.values, c.startingMode);
    EXPECT_EQ(slice.BitsTypes(), c.expected);
    EXPECT_EQ(OwnTypes(slice), c.expected);
}

// {2, 3} gives two Regular, three Obstacle, two Regular again, and a last run of three cut to the
// one bit left. A zero or negative length takes the rest of the ring, an empty list leaves it all
// in the starting type, and in {5, 9, 1} the 9 is cut to 3.
INSTANTIATE_TEST_SUITE_P(
    Runs, HelixSliceRuns,
    ::testing::Values(RunCase{"TwoThenThree", {2, 3}, true, {R, R, O, O, O, R, R, O}},
                      RunCase{"OnesFromAnObstacle", {1}, false, {O, R, O, R, O, R, O, R}},
                      RunCase{"ZeroFillsTheRest", {3, 0}, true, {R, R, R, O, O, O, O, O}},
                      RunCase{"ANegativeRun", {-2}, false, {O, O, O, O, O, O, O, O}},
                      RunCase{"NoRuns", {}, true, {R, R, R, R, R, R, R, R}},
                      RunCase{"PastTheRing", {5, 9, 1}, true, {R, R, R, R, R, O, O, O}}),
    test::ByCaseName());

TEST_F(HelixSliceTyping, SetupPlacesTheSliceOnItsLevelOfTheHelix) {
    // The tower is raised and turned so that world and local values differ. A local height of
    // -17.5 would end at -14.5 in the world, and a world turn of -35 would read as -55 locally;
    // both would fail.
    SceneNode& tower = world.CreateNode("Tower");
    tower.SetLocalEulerAngles({0, 20, 0});
    tower.SetLocalPosition({0, 3, 0});
    HelixSlice& slice = MakeSlice(8);
    slice.Node().SetParent(&tower, false);

    slice.Setup(7, 123.0f, 0b100);
    EXPECT_EQ(slice.Node().Name(), "Slice007");
    EXPECT_TRUE(test::Near(slice.Node().Position(), {0, -17.5f, 0}));
    EXPECT_TRUE(test::SameRotation(slice.Node().LocalRotation(), Quat::Euler(0, -35, 0)));
    EXPECT_EQ(slice.BitsTypes()[2], O);

    // Three digits is a minimum width: short numbers are padded with zeros, longer ones are not
    // cut.
    slice.Setup(1234, 0.0f, 0);
    EXPECT_EQ(slice.Node().Name(), "Slice1234");
    slice.Setup(0, 0.0f, 0);
    EXPECT_EQ(slice.Node().Name(), "Slice000");
}

TEST_F(HelixSliceTyping, ComboLookAndBackRestoresTheSetUpTypes) {
    HelixSlice& slice = MakeSlice(4);
    slice.Setup(0b0110);
    const std::vector<eBitType> setUp{R, O, O, R};

    // Combo is a look only: names gain a prefix and colours come from the glow palettes, while
    // both records of the types stay as set up. That is what lets SwitchToRegular restore them
    // without a new mask.
    slice.SwitchToCombo();
    EXPECT_EQ(Names(slice),
              (std::vector<std::string>{"ComboRegular", "ComboObstacle", "ComboObstacle", "ComboRegular"}));
    EXPECT_EQ(OwnTypes(slice), setUp);
    EXPECT_EQ(slice.BitsTypes(), setUp);
    const auto& idx = slice.Bits()[0]->ColorIndices;
    for (std::size_t v = 0; v < idx.size(); ++v) {
        auto k = static_cast<std::size_t>(idx[v]);
        EXPECT_EQ(slice.Bits()[0]->Mesh->Colors8()[v], scheme.RegularGlowColors[k]);
        EXPECT_EQ(slice.Bits()[1]->Mesh->Colors8()[v], scheme.ObstacleGlowColors[k]);
    }

    slice.SwitchToRegular();
    EXPECT_EQ(Names(slice), (std::vector<std::string>{"Regular", "Obstacle", "Obstacle", "Regular"}));
    EXPECT_EQ(OwnTypes(slice), setUp);
    EXPECT_EQ(slice.Bits()[0]->Mesh->Colors8(), slice.Bits()[0]->NormalColors);
    EXPECT_EQ(slice.Bits()[1]->Mesh->Colors8(), slice.Bits()[1]->ObstacleColors);
}

TEST_F(HelixSliceTyping, NoneHidesTheBitAndKeepsItsType) {
    HelixSlice& slice = MakeSlice(4);
    slice.Setup(0b0001);
    slice.SetBit(0, eBitType::None);
    EXPECT_FALSE(slice.Bits()[0]->MeshObject->ActiveSelf());
    // Only the slice's list records the None. The bit keeps its type and name, so it still knows
    // what to show when it returns.
    EXPECT_EQ(slice.Bits()[0]->BitType, O);
    EXPECT_EQ(slice.BitsTypes()[0], eBitType::None);
    EXPECT_EQ(slice.Bits()[0]->MeshObject->Name(), "Obstacle");
    // Refreshing the bit directly makes it visible again, so hiding lasts only until the bit is
    // next refreshed.
    slice.Bits()[0]->Refresh();
    EXPECT_TRUE(slice.Bits()[0]->MeshObject->ActiveSelf());
}

class HelixSliceColours : public HelixSliceTyping {
protected:
    // A member rather than a local because bits keep the address of the palette they were given,
    // as the NormalColorsSrc check shows. It has to stay in place while the slice uses it.
    ColorScheme next = test::DistinctScheme(3);
    void GiveNext(HelixSlice& s, bool fever) {
        s.SetSrcColors(next.RegularColors, next.ObstacleColors, next.RegularGlowColors,
                       next.ObstacleGlowColors, fever);
    }
    // Turns a palette into one colour per vertex, the form the mesh holds: indices 2, 0, 0 give
    // palette[2], palette[0], palette[0].
    static std::vector<Color8> Expanded(const std::vector<Color8>& palette, const HelixSliceBit& bit) {
        std::vector<Color8> out;
        for (auto k : bit.ColorIndices)
            out.push_back(palette[static_cast<std::size_t>(k)]);
        return out;
    }
};

TEST_F(HelixSliceColours, WithoutFeverTheNewSchemeShowsAtOnce) {
    HelixSlice& slice = MakeSlice(4);
    slice.Setup(0b0010);
    // No Setup or switch follows, so the call itself must repaint the mesh.
    GiveNext(slice, false);
    const HelixSliceBit& regular = *slice.Bits()[0];
    const HelixSliceBit& obstacle = *slice.Bits()[1];
    EXPECT_EQ(regular.Mesh->Colors8(), Expanded(next.RegularColors, regular));
    EXPECT_EQ(obstacle.Mesh->Colors8(), Expanded(next.ObstacleColors, obstacle));
    EXPECT_EQ(regular.NormalColorsSrc, &next.RegularColors);
}

TEST_F(HelixSliceColours, DuringFeverNothingChangesUntilTheNextTyping) {
    HelixSlice& slice = MakeSlice(4);
    slice.Setup(0b0010);
    slice.SwitchToCombo();
    const HelixSliceBit& bit = *slice.Bits()[1];
    // Taken by value before the change, as the reference for what must stay on show.
    const auto oldCombo = Expanded(scheme.ObstacleGlowColors, bit);

    GiveNext(slice, true);
    EXPECT_EQ(bit.Mesh->Colors8(), oldCombo);
    // The top slice keeps glowing in what it shows, not in the palettes waiting for the next typing.
    slice.SetGlow(10.0f, {0, 0, -7});
    EXPECT_EQ(bit.Mesh->Colors8(), oldCombo);
    // The repeated change must replace the waiting palettes and not spill into the colours on
    // show.
    GiveNext(slice, true);  // a second change while the first still waits
    slice.SetGlow(10.0f, {0, 0, -7});
    EXPECT_EQ(bit.Mesh->Colors8(), oldCombo);

    // This switch is the next typing: it leaves the combo look and takes up the waiting palettes
    // in one go, for both types of bit.
    slice.SwitchToRegular();
    EXPECT_EQ(bit.Mesh->Colors8(), Expanded(next.ObstacleColors, bit));
    EXPECT_EQ(slice.Bits()[0]->Mesh->Colors8(), Expanded(next.RegularColors, *slice.Bits()[0]));
}

TEST_F(HelixSliceColours, RepeatedSchemeChangesEndOnTheLastScheme) {
    HelixSlice& slice = MakeSlice(4);
    slice.Setup(0);
    ColorScheme third = test::DistinctScheme(7);
    // Six changes in a row, alternating between two schemes, so colours left over from an earlier
    // round would show as a mismatch.
    for (int round = 0; round < 3; ++round) {
        GiveNext(slice, false);
        slice.SetSrcColors(third.RegularColors, third.ObstacleColors, third.RegularGlowColors,
                           third.ObstacleGlowColors, false);
    }
    EXPECT_EQ(slice.Bits()[2]->Mesh->Colors8(), Expanded(third.RegularColors, *slice.Bits()[2]));
    // The combo look reads the glow palettes, which shows that they were replaced along with the
    // regular ones.
    slice.SwitchToCombo();
    EXPECT_EQ(slice.Bits()[2]->Mesh->Colors8(), Expanded(third.RegularGlowColors, *slice.Bits()[2]));
}

}  // namespace
}  // namespace tumbler
