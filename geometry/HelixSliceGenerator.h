#pragma once
// Builds whole slices from a theme: one bit mesh (end caps and stepped walls, bent by the theme's
// profiles, every vertex carrying its palette index in its colour), cloned and turned into a ring.
// Runs at start-up only, on the world's shared mesh builder (GenerateSlice and GenerateBit make
// their world the current one for it); not re-entrant.

#include <memory>

#include "geometry/ColorScheme.h"
#include "geometry/HelixSlice.h"
#include "geometry/SliceThemeDescription.h"
#include "platform/Material.h"
#include "platform/SceneNode.h"
#include "platform/World.h"

namespace tumbler {

// The bit being generated in one world: its theme and the angles of the step under construction, at
// which the near and the far corners take their profile. Written whole at the start of every
// GenerateBit and read only while it runs, so nothing of one bit reaches the next; a service of the
// world rather than a static, so worlds that build slices in turn share none of it.
struct HelixSliceGeneratorState : WorldService {
    explicit HelixSliceGeneratorState(World&) {}

    SliceThemeDescription s_currentTheme{};
    float s_currentStartAngle = 0.0f;
    float s_currentEndAngle = 0.0f;
};

class HelixSliceGenerator {
public:
    HelixSliceGenerator() = delete;

    static constexpr float kOuterRadius = 10.0f;
    static constexpr float kInnerRadius = 4.0f;

    // A slice node carrying a HelixSlice with SegmentsCount bits; bit i covers the angles
    // i x B to (i + 1) x B of the slice (B = 360 / SegmentsCount). The bits refer to colorScheme's
    // palettes, so the scheme must outlive the slice (schemes live for the run). outlineMaterial is
    // not used.
    static HelixSlice& GenerateSlice(World& world, float height,
                                     const SliceThemeDescription& themeDescription,
                                     std::shared_ptr<Material> normalMaterial,
                                     std::shared_ptr<Material> outlineMaterial,
                                     const ColorScheme& colorScheme);

    // One bit from startAngle to endAngle, as a node with a mesh display and a mesh collider sharing
    // one mesh. The vertices are centred on the node, which sits at the centre lowered by height, so
    // the top face is at y = 0 and the bottom at -height of whatever the node is attached to.
    // textureStart, textureEnd and the curve parameters are accepted and not used.
    static SceneNode& GenerateBit(World& world, float height, const SliceThemeDescription& theme,
                                  float textureStart, float textureEnd, float outerRadius, float innerRadius,
                                  float startAngle, float endAngle, float segmentAngle,
                                  std::shared_ptr<Material> material, Color8 topColor, Color8 outerColor,
                                  Color8 innerColor, const Curve& outerCurve = {},
                                  float outerCurveSize = 0.0f, const Curve& innerCurve = {},
                                  float innerCurveSize = 0.0f, float curveStart = 0.0f,
                                  float curveEnd = 0.0f);

    // src pushed away from the axis by the theme's outer (or inner) profile at angle, t = angle / B.
    static Vec3 ApplyTheme(const SliceThemeDescription& theme, float angle, Vec3 src, bool outer);
    // On the current world's bit under generation.
    static Vec3 GetOutP(float angle, Vec3 src) {
        return ApplyTheme(State().s_currentTheme, angle, src, true);
    }
    static Vec3 GetInP(float angle, Vec3 src) {
        return ApplyTheme(State().s_currentTheme, angle, src, false);
    }
    static Vec3 GetOutS(Vec3 src) { return GetOutP(State().s_currentStartAngle, src); }
    static Vec3 GetOutE(Vec3 src) { return GetOutP(State().s_currentEndAngle, src); }
    static Vec3 GetInS(Vec3 src) { return GetInP(State().s_currentStartAngle, src); }
    static Vec3 GetInE(Vec3 src) { return GetInP(State().s_currentEndAngle, src); }

    static Vec3 MoveTowards(Vec3 source, Vec3 destination, float distance);
    static Vec3 ZeroX(Vec3 src) { return {0.0f, src.y, src.z}; }
    static Vec3 ZeroY(Vec3 src) { return {src.x, 0.0f, src.z}; }
    static Vec3 ZeroZ(Vec3 src) { return {src.x, src.y, 0.0f}; }

private:
    struct Corners;
    static HelixSliceGeneratorState& State() { return World::Current().Service<HelixSliceGeneratorState>(); }
    static void ArcSteps(float height, float outerRadius, float innerRadius, float startAngle, float endAngle,
                         float segmentAngle, Color8 topColor, Color8 outerColor, Color8 innerColor);
    static void StraightSteps(float height, float outerRadius, float innerRadius, float startAngle,
                              float endAngle, Color8 topColor, Color8 outerColor, Color8 innerColor);
    static void AddStep(const Corners& c, Color8 topColor, Color8 outerColor, Color8 innerColor);
};

}  // namespace tumbler
