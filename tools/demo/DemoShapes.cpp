/*
 * Generates the demo's meshes and sprites from a few numbers, with no asset loaded. Ring bits are
 * gathered face by face in a Builder, which copies its arrays into a Mesh at the end, while the
 * sphere and the backdrop fill their arrays directly. The sprites are computed pixel by pixel from
 * the distance to the centre, with the shape held in alpha alone. No function keeps state between
 * calls, so they can be called in any order.
 */
#include "tools/demo/DemoShapes.h"

#include <cmath>
#include <vector>

#include "platform/Quat.h"

namespace tumbler {

namespace {

struct Builder {
    std::vector<Vec3> positions, normals;
    std::vector<ColorF> colors;
    std::vector<std::uint32_t> triangles;

    // Each face gets four vertices of its own, so normals and colours stay flat and never blend
    // across an edge. The corners must run around the outline, because the split is along a to c:
    // the second quad, with base 4, adds triangles 4, 5, 6 and 4, 6, 7.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, ColorF color) {
        auto base = static_cast<std::uint32_t>(positions.size());
        for (Vec3 p : {a, b, c, d}) {
            positions.push_back(p);
            normals.push_back(n);
            colors.push_back(color);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            triangles.push_back(base + i);
    }
    Mesh Build() const {
        Mesh m;
        m.SetPositions(positions);
        m.SetNormals(normals);
        m.SetColorsF(colors);
        m.SetTriangles(triangles);
        return m;
    }
};

Vec3 Polar(float radius, float degrees, float y) {
    return RotateAboutY({radius, y, 0.0f}, degrees);
}

}  // namespace

// Each step adds a top, a bottom, an inner and an outer quad, and two caps close the ends: 6 steps
// make 26 quads, so 104 vertices.
Mesh MakeRingBit(float ri, float ro, float h, float a0, float a1, int steps,
                 const std::array<ColorF, 3>& palette) {
    Builder b;
    const Vec3 up = Vec3::Up();
    for (int s = 0; s < steps; ++s) {
        // From 0 to 45 degrees in 6 steps, step 1 covers 7.5 to 15, with its wall normal at 11.25.
        // One step's end and the next one's start come from the same expression, so neighbours
        // meet without a gap.
        float s0 = a0 + (a1 - a0) * static_cast<float>(s) / static_cast<float>(steps);
        float s1 = a0 + (a1 - a0) * static_cast<float>(s + 1) / static_cast<float>(steps);
        Vec3 no = Polar(1.0f, (s0 + s1) * 0.5f, 0.0f);
        b.Quad(Polar(ro, s0, 0.0f), Polar(ro, s1, 0.0f), Polar(ri, s1, 0.0f), Polar(ri, s0, 0.0f), up,
               palette[0]);
        b.Quad(Polar(ro, s1, -h), Polar(ro, s0, -h), Polar(ri, s0, -h), Polar(ri, s1, -h), -up, palette[0]);
        b.Quad(Polar(ri, s0, 0.0f), Polar(ri, s1, 0.0f), Polar(ri, s1, -h), Polar(ri, s0, -h), -no,
               palette[2]);
        b.Quad(Polar(ro, s1, 0.0f), Polar(ro, s0, 0.0f), Polar(ro, s0, -h), Polar(ro, s1, -h), no,
               palette[1]);
    }
    Vec3 startNormal = Polar(1.0f, a0 - 90.0f, 0.0f) * -1.0f;
    Vec3 endNormal = Polar(1.0f, a1 - 90.0f, 0.0f);
    b.Quad(Polar(ro, a0, 0.0f), Polar(ri, a0, 0.0f), Polar(ri, a0, -h), Polar(ro, a0, -h), startNormal,
           palette[1]);
    b.Quad(Polar(ri, a1, 0.0f), Polar(ro, a1, 0.0f), Polar(ro, a1, -h), Polar(ri, a1, -h), endNormal,
           palette[1]);
    return b.Build();
}

// Both counts are divisors here, so each must be at least 1. The last column repeats the first
// one's place, which lets the index loop close the sphere without wrapping around.
Mesh MakeSphere(float radius, int rings, int segments) {
    std::vector<Vec3> positions, normals;
    std::vector<std::uint32_t> triangles;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / static_cast<float>(rings);
        float theta = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            float phi = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            positions.push_back(n * radius);
            normals.push_back(n);
        }
    }
    auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 8 segments the stride is 9, so ring 1, segment 2 gives a = 11 and c = 20:
            // triangles 11, 12, 20 and 12, 21, 20.
            std::uint32_t a = r * stride + s, c = a + stride;
            // Clockwise seen from outside, the engine's front faces.
            for (std::uint32_t i : {a, a + 1, c, a + 1, c + 1, c})
                triangles.push_back(i);
        }
    }
    Mesh m;
    m.SetPositions(positions);
    m.SetNormals(normals);
    m.SetTriangles(triangles);
    return m;
}

Mesh MakeBackdrop(ColorF top, ColorF bottom) {
    Mesh m;
    const Vec3 corners[] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    const ColorF colors[] = {top, top, bottom, bottom};
    const std::uint32_t tris[] = {0, 1, 2, 0, 2, 3};
    m.SetPositions(corners);
    m.SetColorsF(colors);
    m.SetTriangles(tris);
    return m;
}

Sprite MakeSoftDisc(const std::string& name, int size, float softness) {
    Sprite s;
    s.name = name;
    s.width = s.height = size;
    s.pixels.resize(static_cast<std::size_t>(size * size));
    float half = static_cast<float>(size) * 0.5f;
    // At least one pixel of softening, which also keeps the division below away from zero when
    // softness is 0.
    float soft = std::max(softness, 1.0f / half);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - half) / half,
                  dy = (static_cast<float>(y) + 0.5f - half) / half;
            float a = Clamp01((1.0f - std::sqrt(dx * dx + dy * dy)) / soft);
            // Smoothstep flattens the ramp at both ends, so no ring shows where the fade begins.
            // With softness 0.5, a pixel at distance 0.75 gets 0.5 and alpha 127; one at 0.875
            // drops from 0.25 to about 0.16.
            a = a * a * (3.0f - 2.0f * a);
            s.pixels[static_cast<std::size_t>(y * size + x)] = {255, 255, 255,
                                                                static_cast<std::uint8_t>(a * 255.0f)};
        }
    }
    s.version = 1;
    return s;
}

Sprite MakeSplat(const std::string& name, int size, int lobes) {
    Sprite s;
    s.name = name;
    s.width = s.height = size;
    s.pixels.resize(static_cast<std::size_t>(size * size));
    float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - half) / half,
                  dy = (static_cast<float>(y) + 0.5f - half) / half;
            float r = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dy, dx);
            // The outline's radius stays between 0.38 and 0.86, so the blot cannot touch the
            // sprite's border. Whole multiples of the angle make the outline join up where atan2
            // jumps from pi to -pi.
            float edge = 0.62f + 0.16f * std::sin(static_cast<float>(lobes) * angle) +
                         0.08f * std::sin(static_cast<float>(lobes * 2 + 1) * angle + 1.3f);
            float a = Clamp01((edge - r) / 0.05f);
            s.pixels[static_cast<std::size_t>(y * size + x)] = {255, 255, 255,
                                                                static_cast<std::uint8_t>(a * 255.0f)};
        }
    }
    s.version = 1;
    return s;
}

}  // namespace tumbler
