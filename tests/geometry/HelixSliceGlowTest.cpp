#include <gtest/gtest.h>

#include "SliceFixture.h"
#include "support/CaseName.h"

namespace tumbler {
namespace {

constexpr Color8 kBase{40, 80, 120, 200};
constexpr Color8 kGlow{240, 200, 160, 100};
constexpr Color8 kQuarter{90, 110, 130, 175};  // base + (glow - base) x 0.25, truncated

class HelixSliceGlow : public test::SliceTest {
protected:
    void SetUp() override {
        scheme.RegularColors.assign(3, kBase);
        scheme.RegularGlowColors.assign(3, kGlow);
        slice = &MakeSlice(4, 2);
        slice->Node().SetLocalPosition({1, 2, 3});
        slice->Node().SetLocalEulerAngles({0, 33, 0});
        slice->Setup(0);
    }
    // A top vertex of bit 1: its world height is exact, so points straight above it lie at exact distances.
    Vec3 TopVertexWorld() const { return Bit().MeshObject->TransformPoint(Bit().Points[kTopVertex]); }
    const HelixSliceBit& Bit() const { return *slice->Bits()[1]; }
    Color8 Shown(std::size_t v) const { return Bit().Mesh->Colors8()[v]; }

    static constexpr std::size_t kTopVertex = 8;
    HelixSlice* slice = nullptr;
};

struct GlowCase {
    const char* name;
    float range;
    float distance;
    Color8 expected;
};

class HelixSliceGlowDistances : public HelixSliceGlow, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(HelixSliceGlowDistances, BlendByDistanceFromTheBall) {
    const GlowCase& c = GetParam();
    slice->SetGlow(c.range, TopVertexWorld() + Vec3{0, c.distance, 0});
    EXPECT_EQ(Shown(kTopVertex), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, HelixSliceGlowDistances,
    ::testing::Values(GlowCase{"OnTheBall", 10, 0, kGlow}, GlowCase{"ExactlyHalfTheRange", 10, 5, kGlow},
                      GlowCase{"ThreeQuartersSquared", 10, 7.5f, Color8{152, 147, 142, 143}},
                      GlowCase{"ExactlyTheRange", 10, 10, kQuarter}, GlowCase{"Beyond", 10, 40, kQuarter},
                      GlowCase{"NoRange", 0, 0, kQuarter}),
    test::ByCaseName());

TEST_F(HelixSliceGlow, RangeZeroGivesAQuarterEverywhere) {
    slice->SetGlow(0, TopVertexWorld());
    for (const auto& bit : slice->Bits()) {
        for (Color8 c : bit->Mesh->Colors8())
            EXPECT_EQ(c, kQuarter);
    }
}

TEST_F(HelixSliceGlow, WritesTheScratchArrayAndLeavesTheBaseColours) {
    slice->SetGlow(10, TopVertexWorld());
    EXPECT_EQ(Bit().DynamicGlowColors, Bit().Mesh->Colors8());
    EXPECT_EQ(Bit().NormalColors, std::vector<Color8>(Bit().Points.size(), kBase));
    // Retyping shows the base colours again.
    slice->Setup(0);
    EXPECT_EQ(Shown(kTopVertex), kBase);
}

// A bit wholly out of reach shows the same flat quarter frame after frame: it is uploaded once, and
// again only after the colours it blends have changed.
TEST_F(HelixSliceGlow, ABitOutOfReachIsUploadedOnceUntilItsColoursChange) {
    const Vec3 far = TopVertexWorld() + Vec3{0, 40, 0};
    slice->SetGlow(10, far);
    const std::uint32_t uploaded = Bit().Mesh->Version().colors;
    slice->SetGlow(10, far + Vec3{0, 5, 0});
    slice->SetGlow(0, far);
    EXPECT_EQ(Bit().Mesh->Version().colors, uploaded);
    for (Color8 c : Bit().Mesh->Colors8())
        ASSERT_EQ(c, kQuarter);

    slice->SetBit(1, eBitType::Obstacle);
    slice->SetGlow(10, far);
    auto quarter = [](std::uint8_t from, std::uint8_t to) {
        const float a = from, b = to;
        return static_cast<std::uint8_t>(a + (b - a) * 0.25f);
    };
    for (std::size_t v = 0; v < Bit().Points.size(); ++v) {
        const Color8 a = Bit().ObstacleColors[v], b = Bit().ObstacleGlowColors[v];
        const Color8 expected(quarter(a.r, b.r), quarter(a.g, b.g), quarter(a.b, b.b), quarter(a.a, b.a));
        ASSERT_EQ(Shown(v), expected) << v;
    }

    // Coming within reach again blends by distance at once.
    slice->SetBit(1, eBitType::Regular);
    slice->SetGlow(10, far);
    slice->SetGlow(10, TopVertexWorld());
    EXPECT_EQ(Shown(kTopVertex), kGlow);
}

// Vertices whose glow has not changed since the last frame keep their colours; a retyping or a new
// palette under the same ball must still show at once, and every vertex must match a fresh blend.
TEST_F(HelixSliceGlow, AnUnchangedGlowKeepsItsColoursOnlyWhileTheyStillHold) {
    const Vec3 ball = TopVertexWorld() + Vec3{0, 7.5f, 0};
    auto blended = [&](std::size_t v, const std::vector<Color8>& base, const std::vector<Color8>& glow) {
        const Vec3 p = Bit().MeshObject->TransformPoint(Bit().Points[v]);
        const float d = Distance(p, ball);
        const float s = Clamp01((d - 10.0f) / -10.0f);
        const float t = d * d >= 100.0f ? 0.25f : d * d <= 25.0f ? 1.0f : Clamp01((s + 0.5f) * (s + 0.5f));
        auto mix = [t](std::uint8_t from, std::uint8_t to) {
            const float a = from, b = to;
            return static_cast<std::uint8_t>(a + (b - a) * t);
        };
        const Color8 a = base[v], b = glow[v];
        return Color8(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
    };
    slice->SetGlow(10, ball);
    slice->SetGlow(10, ball);  // the same glow again: nothing to blend anew
    EXPECT_EQ(Shown(kTopVertex), (Color8{152, 147, 142, 143}));

    slice->SetBit(1, eBitType::Obstacle);
    slice->SetGlow(10, ball);
    for (std::size_t v = 0; v < Bit().Points.size(); ++v)
        ASSERT_EQ(Shown(v), blended(v, Bit().ObstacleColors, Bit().ObstacleGlowColors)) << v;

    std::vector<Color8> red(3, Color8{200, 0, 0, 255}), blue(3, Color8{0, 0, 200, 255});
    slice->SetSrcColors(red, red, blue, blue, false);
    slice->SetGlow(10, ball);
    for (std::size_t v = 0; v < Bit().Points.size(); ++v)
        ASSERT_EQ(Shown(v), blended(v, Bit().ObstacleColors, Bit().ObstacleGlowColors)) << v;
    EXPECT_EQ(Bit().ObstacleColors[kTopVertex], (Color8{200, 0, 0, 255}));
}

// The blend waits for the colours' next read (a draw): the mesh says at once that they changed, the
// last glow asked for before the read is the one shown, from the placement of that moment, and a
// retyping or a copy of the mesh in between sees the right colours.
TEST_F(HelixSliceGlow, TheBlendIsMadeWhenTheColoursAreReadFromThePlacementItWasAskedAt) {
    const std::uint32_t before = Bit().Mesh->Version().colors;
    const Vec3 top = TopVertexWorld();
    slice->SetGlow(10, top + Vec3{0, 40, 0});
    slice->SetGlow(10, top);  // the later request wins
    EXPECT_GT(Bit().Mesh->Version().colors, before);
    const std::uint32_t asked = Bit().Mesh->Version().colors;
    slice->Node().SetLocalPosition({1, 60, 3});  // moved away before the draw
    const Mesh copy = *Bit().Mesh;
    EXPECT_EQ(copy.Colors8()[kTopVertex], kGlow);
    EXPECT_EQ(Shown(kTopVertex), kGlow);
    EXPECT_EQ(Bit().Mesh->Version().colors, asked) << "the read itself is no change";

    slice->SetGlow(10, top);  // now out of reach: a quarter
    slice->Setup(0);          // retyped before the draw: the base colours, not the blend
    EXPECT_EQ(Shown(kTopVertex), kBase);
}

TEST_F(HelixSliceGlow, ComboLookDoesNotChangeUnderTheGlow) {
    slice->SwitchToCombo();
    slice->SetGlow(10, {100, 0, 0});
    for (Color8 c : Bit().Mesh->Colors8())
        EXPECT_EQ(c, kGlow);
}

}  // namespace
}  // namespace tumbler
