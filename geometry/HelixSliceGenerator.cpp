/*
 * Builds one bit mesh in the current world's shared mesh builder, then clones it into a ring.
 * GenerateSlice asks GenerateBit for a template; GenerateBit draws the two end caps and leaves the
 * rest to ArcSteps or StraightSteps, which pass the corners of each step to AddStep. Corners are
 * bent by ApplyTheme, which reads the theme and the step angles from the world's
 * HelixSliceGeneratorState, so both must be written before a corner is asked for.
 */
#include "geometry/HelixSliceGenerator.h"

#include <algorithm>
#include <utility>

#include "geometry/MeshGenerator.h"
#include "platform/MeshCollider.h"
#include "platform/MeshDisplay.h"
#include "platform/World.h"

namespace tumbler {

namespace {
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};
}  // namespace

// The eight corners of one step across a bit ("near" at the step's start angle, "far" at its end)
// and the low corners that serve as the walls' normals.
struct HelixSliceGenerator::Corners {
    Vec3 nearInnerLow, nearInnerHigh, nearOuterLow, nearOuterHigh;
    Vec3 farInnerLow, farInnerHigh, farOuterLow, farOuterHigh;
    // Corner positions used as directions: their length is a radius, not 1, and AddStep hands them
    // on unscaled.
    Vec3 nearInnerNormal, farInnerNormal, nearOuterNormal, farOuterNormal;
};

// The direction comes from src itself and angle only picks the place on the profile, so src may be
// passed before or after it is turned about the axis. With 8 segments, angle 22.5 gives t = 0.5; a
// profile value of 0.5 times a multiplication of 2 then moves (10, 3, 0) to (11, 3, 0).
Vec3 HelixSliceGenerator::ApplyTheme(const SliceThemeDescription& theme, float angle, Vec3 src, bool outer) {
    const float t = angle / (360.0f / static_cast<float>(theme.SegmentsCount));
    const float v = outer ? theme.OuterLine.Evaluate(t) : theme.InnerLine.Evaluate(t);
    const float m = outer ? theme.OuterMultiplication : theme.InnerMultiplication;
    const Vec3 flat{src.x, 0.0f, src.z};
    return flat.Normalized() * (flat.Length() + v * m) + Vec3{0.0f, src.y, 0.0f};
}

Vec3 HelixSliceGenerator::MoveTowards(Vec3 source, Vec3 destination, float distance) {
    return MeshGenerator::MoveTowards(source, destination, distance);
}

void HelixSliceGenerator::AddStep(const Corners& c, Color8 topColor, Color8 outerColor, Color8 innerColor) {
    MeshGenerator::AddQuad(c.nearOuterHigh, c.farOuterHigh, c.farInnerHigh, c.nearInnerHigh, kUp, kUp, kUp,
                           kUp, topColor);
    // Runs from far to near where the top runs from near to far; the opposite winding makes this
    // face look down.
    MeshGenerator::AddQuad(c.farOuterLow, c.nearOuterLow, c.nearInnerLow, c.farInnerLow, kDown, kDown, kDown,
                           kDown, topColor);
    MeshGenerator::AddQuad(c.nearInnerHigh, c.farInnerHigh, c.farInnerLow, c.nearInnerLow, c.nearInnerNormal,
                           c.farInnerNormal, c.farInnerNormal, c.nearInnerNormal, innerColor);
    // Also wound against the inner wall, so that the two walls face opposite ways.
    MeshGenerator::AddQuad(c.farOuterHigh, c.nearOuterHigh, c.nearOuterLow, c.farOuterLow, c.farOuterNormal,
                           c.nearOuterNormal, c.nearOuterNormal, c.farOuterNormal, outerColor);
}

// Walks the angle in steps of segmentAngle: 0 to 45 by 15 gives 0-15, 15-30 and 30-45. If
// startAngle is not below endAngle no step is added, and the bit has only its caps.
void HelixSliceGenerator::ArcSteps(float height, float outerRadius, float innerRadius, float startAngle,
                                   float endAngle, float segmentAngle, Color8 topColor, Color8 outerColor,
                                   Color8 innerColor) {
    const Vec3 up = kUp * height;
    HelixSliceGeneratorState& state = State();
    // Single precision on purpose: the accumulated angle may stop just short of endAngle, which
    // adds one sliver of a step, exactly as the authored slices were built.
    float a = startAngle;
    while (a < endAngle) {
        state.s_currentStartAngle = a;
        const float next = a + segmentAngle;
        state.s_currentEndAngle = next;
        // Only the placing of the far corners is clamped; their profile is still read at next.
        // From 0 to 45 by 20, the last step starts at 40, ends at 45 and reads its far profile at
        // 60.
        const float farAngle = std::min(next, endAngle);

        Corners c;
        // The profile is applied while the point still lies on the x axis, and the turn comes
        // after; the start and end angles stored above must already belong to this step.
        c.nearInnerLow = RotateAboutY(GetInS({innerRadius, 0.0f, 0.0f}), a);
        c.nearOuterLow = RotateAboutY(GetOutS({outerRadius, 0.0f, 0.0f}), a);
        c.farInnerLow = RotateAboutY(GetInE({innerRadius, 0.0f, 0.0f}), farAngle);
        c.farOuterLow = RotateAboutY(GetOutE({outerRadius, 0.0f, 0.0f}), farAngle);
        // Lifting the bent low corner is enough, because ApplyTheme leaves the height alone.
        c.nearInnerHigh = c.nearInnerLow + up;
        c.nearOuterHigh = c.nearOuterLow + up;
        c.farInnerHigh = c.farInnerLow + up;
        c.farOuterHigh = c.farOuterLow + up;
        c.nearInnerNormal = c.nearInnerLow;
        c.farInnerNormal = c.farInnerLow;
        c.nearOuterNormal = c.nearOuterLow;
        c.farOuterNormal = c.farOuterLow;
        AddStep(c, topColor, outerColor, innerColor);

        // A step that does not advance the angle (no width, or too small to register) would never end.
        if (!(next > a))
            break;
        a = next;
    }
}

// Walks the straight line between the bit's end corners instead of the arc. Before the profile is
// added, the middle of a 45 degree bit at radius 10 is about 9.24 from the axis.
void HelixSliceGenerator::StraightSteps(float height, float outerRadius, float innerRadius, float startAngle,
                                        float endAngle, Color8 topColor, Color8 outerColor,
                                        Color8 innerColor) {
    HelixSliceGeneratorState& state = State();
    const int n = state.s_currentTheme.SubSegmentsCount;
    // Leaves before the divisions by n below; the bit then keeps only its caps.
    if (n <= 0)
        return;
    const float fn = static_cast<float>(n);
    const float span = endAngle - startAngle;

    // Unprofiled corners on the chord between the bit's end corners.
    const Vec3 innerLow{innerRadius, 0.0f, 0.0f}, innerHigh{innerRadius, height, 0.0f};
    const Vec3 outerLow{outerRadius, 0.0f, 0.0f}, outerHigh{outerRadius, height, 0.0f};
    Vec3 nil = RotateAboutY(innerLow, startAngle), nih = RotateAboutY(innerHigh, startAngle);
    Vec3 nol = RotateAboutY(outerLow, startAngle), noh = RotateAboutY(outerHigh, startAngle);
    // The share of the chord covered by one step, for each of the four running corners.
    const Vec3 dil = (RotateAboutY(innerLow, endAngle) - nil) / fn;
    const Vec3 dih = (RotateAboutY(innerHigh, endAngle) - nih) / fn;
    const Vec3 dol = (RotateAboutY(outerLow, endAngle) - nol) / fn;
    const Vec3 doh = (RotateAboutY(outerHigh, endAngle) - noh) / fn;

    for (int k = 0; k < n; ++k) {
        // Worked out from k rather than summed, so rounding does not build up: from 0 to 45 with n
        // = 3, step 1 covers 15 to 30.
        state.s_currentStartAngle = startAngle + span * static_cast<float>(k) / fn;
        state.s_currentEndAngle = startAngle + span * static_cast<float>(k + 1) / fn;
        const Vec3 fil = nil + dil, fih = nih + dih, fol = nol + dol, foh = noh + doh;

        Corners c;
        c.nearInnerLow = GetInS(nil);
        c.nearInnerHigh = GetInS(nih);
        c.nearOuterLow = GetOutS(nol);
        c.nearOuterHigh = GetOutS(noh);
        c.farInnerLow = GetInE(fil);
        c.farInnerHigh = GetInE(fih);
        c.farOuterLow = GetOutE(fol);
        c.farOuterHigh = GetOutE(foh);
        // The profile pushes along the line from the axis, so the unbent corner points the same
        // way as the bent one while the bent radius stays positive.
        c.nearInnerNormal = nil;
        c.farInnerNormal = fil;
        c.nearOuterNormal = nol;
        c.farOuterNormal = fol;
        AddStep(c, topColor, outerColor, innerColor);

        // The unbent corners are carried on; carrying the bent ones would add the profile again at
        // the next step.
        nil = fil;
        nih = fih;
        nol = fol;
        noh = foh;
    }
}

SceneNode& HelixSliceGenerator::GenerateBit(World& world, float height, const SliceThemeDescription& theme,
                                            float /*textureStart*/, float /*textureEnd*/, float outerRadius,
                                            float innerRadius, float startAngle, float endAngle,
                                            float segmentAngle, std::shared_ptr<Material> material,
                                            Color8 topColor, Color8 outerColor, Color8 innerColor,
                                            const Curve& /*outerCurve*/, float /*outerCurveSize*/,
                                            const Curve& /*innerCurve*/, float /*innerCurveSize*/,
                                            float /*curveStart*/, float /*curveEnd*/) {
    World::Scope current(world);  // the mesh builder and the bit's state are this world's
    const float h = height;
    const float b = 360.0f / static_cast<float>(theme.SegmentsCount);
    HelixSliceGeneratorState& state = State();
    // Must precede the first corner. The angles 0 and b make the caps read the profile at t = 0
    // and t = 1, whatever startAngle and endAngle are.
    state.s_currentTheme = theme;
    state.s_currentStartAngle = 0.0f;
    state.s_currentEndAngle = b;
    MeshGenerator::StartNewMesh();

    const Vec3 outerLow{outerRadius, 0.0f, 0.0f}, outerHigh{outerRadius, h, 0.0f};
    const Vec3 innerLow{innerRadius, 0.0f, 0.0f}, innerHigh{innerRadius, h, 0.0f};
    const Vec3 startNormal{-1.0f, 0.0f, 0.0f}, endNormal{1.0f, 0.0f, 0.0f};
    MeshGenerator::AddQuad(
        RotateAboutY(GetOutS(outerLow), startAngle), RotateAboutY(GetOutS(outerHigh), startAngle),
        RotateAboutY(GetInS(innerHigh), startAngle), RotateAboutY(GetInS(innerLow), startAngle), startNormal,
        startNormal, startNormal, startNormal, outerColor);
    // Goes from the inner edge to the outer, the reverse of the start cap, so the caps face away
    // from each other.
    MeshGenerator::AddQuad(
        RotateAboutY(GetInE(innerLow), endAngle), RotateAboutY(GetInE(innerHigh), endAngle),
        RotateAboutY(GetOutE(outerHigh), endAngle), RotateAboutY(GetOutE(outerLow), endAngle), endNormal,
        endNormal, endNormal, endNormal, outerColor);

    // segmentAngle matters only to the arc; the straight form takes its step count from the theme.
    if (theme.StraightSegment) {
        StraightSteps(h, outerRadius, innerRadius, startAngle, endAngle, topColor, outerColor, innerColor);
    } else {
        ArcSteps(h, outerRadius, innerRadius, startAngle, endAngle, segmentAngle, topColor, outerColor,
                 innerColor);
    }

    // Read before centring, which would turn it into the origin.
    const Vec3 center = MeshGenerator::GetCenterPoint();
    MeshGenerator::CenterMesh();
    SceneNode& node = world.CreateNode("Bit");
    // With h = 2 the centre is at y = 1 and the node at y = -1, so vertices from -1 to 1 end up
    // between -2 and 0.
    node.SetLocalPosition(center + Vec3{0.0f, -h, 0.0f});
    std::shared_ptr<Mesh> mesh = MeshGenerator::BuildMesh();
    auto& display = node.AddComponent<MeshDisplay>();
    display.mesh = mesh;
    display.material = std::move(material);
    node.AddComponent<MeshCollider>(std::move(mesh));
    return node;
}

HelixSlice& HelixSliceGenerator::GenerateSlice(World& world, float height,
                                               const SliceThemeDescription& themeDescription,
                                               std::shared_ptr<Material> normalMaterial,
                                               std::shared_ptr<Material> /*outlineMaterial*/,
                                               const ColorScheme& colorScheme) {
    World::Scope current(world);
    SceneNode& sliceNode = world.CreateNode("Slice");
    HelixSlice& slice = sliceNode.AddComponent<HelixSlice>();
    slice.SetTheme(themeDescription);

    const int n = themeDescription.SegmentsCount;
    const float b = 360.0f / static_cast<float>(n);
    // Palette indices 0 (top and bottom), 1 (outer wall and caps) and 2 (inner wall), in every channel.
    SceneNode& bitTemplate =
        GenerateBit(world, height, themeDescription, 0.0f, 0.0f, kOuterRadius, kInnerRadius, 0.0f, b,
                    b / static_cast<float>(themeDescription.SubSegmentsCount), std::move(normalMaterial),
                    Color8{0, 0, 0, 0}, Color8{1, 1, 1, 1}, Color8{2, 2, 2, 2});
    for (int i = 0; i < n; ++i) {
        auto bit = std::make_unique<HelixSliceBit>();
        bit->MeshObject = &world.Clone(bitTemplate);
        // SaveData comes before SetSrcColors because the palettes are expanded through the vertex
        // indices it collects.
        bit->SaveData();
        bit->SetSrcColors(colorScheme.RegularColors, colorScheme.ObstacleColors,
                          colorScheme.RegularGlowColors, colorScheme.ObstacleGlowColors);
        // Every clone is built in the same place; turning the slice the other way before adoption
        // leaves bit i turned by +i x B inside the slice.
        sliceNode.SetLocalRotation(Quat::Euler(0.0f, static_cast<float>(-i) * b, 0.0f));
        // Hands the bit's ownership to the slice. The turn must already be set: with 8 segments,
        // bit 2 is adopted while the slice stands at -90 degrees.
        slice.AddBit(std::move(bit));
    }
    // The colliders keep sharing the template's mesh; only the node goes.
    world.Destroy(bitTemplate);
    return slice;
}

}  // namespace tumbler
