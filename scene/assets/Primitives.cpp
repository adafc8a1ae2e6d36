/*
 * Computes meshes and sprites from formulas, with no state kept between calls, so equal arguments
 * give equal results. The sprite makers share one scheme: Blank supplies a white, fully
 * transparent picture, a loop measures each pixel's distance to the shape's edge, and Alpha turns
 * the result into a byte. Only alpha is written, so the colour stays white. Alpha also clamps,
 * which lets the formulas run below 0 or above 1 away from an edge. The inside-out sphere is made
 * from the sphere pieces' mesh.
 */
#include "scene/assets/Primitives.h"

#include <algorithm>
#include <cmath>

#include "platform/Mathf.h"

namespace tumbler {

// Each piece is its own grid of (rings + 1) rows by (segmentsPerPiece + 1) columns. Neighbouring
// pieces repeat the vertices along their shared cut, so no piece needs another's. Rings and
// segmentsPerPiece must be above 0, as both are divisors; zero pieces gives an empty list.
std::vector<std::shared_ptr<Mesh>> SpherePieces(float radius, int pieces, int rings, int segmentsPerPiece) {
    std::vector<std::shared_ptr<Mesh>> out;
    for (int p = 0; p < pieces; ++p) {
        std::vector<Vec3> pos, normals;
        std::vector<Vec2> uvs;
        std::vector<std::uint32_t> tris;
        // The wedge's start and end angles: with 4 pieces, piece 1 spans 90 to 180 degrees.
        float a0 = 360.0f * static_cast<float>(p) / static_cast<float>(pieces);
        float a1 = 360.0f * static_cast<float>(p + 1) / static_cast<float>(pieces);
        int cols = segmentsPerPiece + 1;
        for (int r = 0; r <= rings; ++r) {
            float v = static_cast<float>(r) / static_cast<float>(rings);
            float theta = v * kPi;  // from the top pole down
            for (int c = 0; c < cols; ++c) {
                float u = static_cast<float>(c) / static_cast<float>(segmentsPerPiece);
                float phi = (a0 + (a1 - a0) * u) * kDeg2Rad;
                // A unit vector, so it serves as the normal and, scaled by the radius, as the
                // position. Angle 0 faces +z and grows towards +x.
                Vec3 n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
                normals.push_back(n);
                pos.push_back(n * radius);
                uvs.push_back({u, 1.0f - v});
            }
        }
        for (int r = 0; r < rings; ++r) {
            for (int c = 0; c < segmentsPerPiece; ++c) {
                // The corners of one grid cell, i2 and i3 lying a row below i0 and i1. With 4
                // segments (5 columns), row 1 and column 2 give 7, 8, 12 and 13, hence triangles
                // 7-12-8 and 8-12-13.
                auto i0 = static_cast<std::uint32_t>(r * cols + c);
                auto i1 = i0 + 1;
                auto i2 = i0 + static_cast<std::uint32_t>(cols);
                auto i3 = i2 + 1;
                tris.insert(tris.end(), {i0, i2, i1, i1, i2, i3});
            }
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "BallPiece";
        mesh->SetPositions(pos);
        mesh->SetNormals(normals);
        mesh->SetUvs(uvs);
        mesh->SetTriangles(tris);
        out.push_back(std::move(mesh));
    }
    return out;
}

// Asks for a single piece, so front() has a mesh to return and the wedge closes on itself.
// Swapping two corners of each triangle reverses its winding and so the side that counts as front;
// the normals still point outwards.
std::shared_ptr<Mesh> InsideOutSphere(float radius, int rings, int segments) {
    std::shared_ptr<Mesh> mesh = SpherePieces(radius, 1, rings, segments).front();
    std::vector<std::uint32_t> tris = mesh->Triangles();
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        std::swap(tris[i + 1], tris[i + 2]);
    mesh->SetTriangles(tris);
    mesh->name = "InsideOutSphere";
    return mesh;
}

namespace {
// Eases from 0 at e0 to 1 at e1, flat at both ends: Smooth(0.2, 1, 0.4) has t = 0.25 and returns
// about 0.16. The two edges must differ, since their distance is the divisor.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

std::shared_ptr<Sprite> Blank(int w, int h, const char* name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = w;
    s->height = h;
    s->pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Color8{255, 255, 255, 0});
    return s;
}

// Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128.
std::uint8_t Alpha(float a) {
    return static_cast<std::uint8_t>(Clamp01(a) * 255.0f + 0.5f);
}

// A small integer hash for shapes that must be the same on every run and every platform.
float Hash01(unsigned x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // The low 24 bits fit a float exactly, and dividing by their largest value makes both 0 and 1
    // reachable.
    return static_cast<float>(x & 0xFFFFFF) / 16777215.0f;
}
}  // namespace

std::shared_ptr<Sprite> SoftDisc(int size, float hardness, const char* name) {
    auto s = Blank(size, size, name);
    float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Dividing by c + 0.5, half the size, puts 1 at the sprite's border. Corner pixels lie
            // beyond 1 and come out clear.
            float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
            s->pixels[static_cast<std::size_t>(y * size + x)].a = Alpha(1.0f - Smooth(hardness, 1.0f, d));
        }
    }
    return s;
}

std::shared_ptr<Sprite> Halo(int size, float hole, const char* name) {
    auto s = Blank(size, size, name);
    float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    // The inner edge rises over about a pixel and a half, whatever the size. Size must be at least
    // 2, or c is 0.
    const float ramp = 1.5f / c;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
            float inside = Clamp01((d - hole) / ramp);
            float outside = 1.0f - Smooth(hole, 1.0f, d);
            s->pixels[static_cast<std::size_t>(y * size + x)].a = Alpha(inside * outside);
        }
    }
    return s;
}

std::shared_ptr<Sprite> SplatBlot(int size, unsigned seed, const char* name) {
    auto s = Blank(size, size, name);
    const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    // The blot's edge radius wobbles with a few harmonics; droplets sit just outside it.
    float amp[4], phase[4];
    for (int k = 0; k < 4; ++k) {
        // Four amplitudes of at most 0.1 around the base of 0.45 keep the edge radius between 0.05
        // and 0.85, so it stays positive and within the sprite.
        amp[k] = 0.04f + 0.06f * Hash01(seed * 31u + static_cast<unsigned>(k));
        phase[k] = Hash01(seed * 57u + static_cast<unsigned>(k) + 7u) * 2.0f * kPi;
    }
    struct Drop {
        float x, y, r;
    } drops[6];
    for (int k = 0; k < 6; ++k) {
        float a = Hash01(seed * 97u + static_cast<unsigned>(k)) * 2.0f * kPi;
        // Farthest centre 0.87 plus largest radius 0.12 is 0.99, which keeps droplets just inside
        // the rim at 1.
        float dist = 0.62f + 0.25f * Hash01(seed * 13u + static_cast<unsigned>(k) + 3u);
        drops[k] = {std::cos(a) * dist, std::sin(a) * dist,
                    0.05f + 0.07f * Hash01(seed * 7u + static_cast<unsigned>(k))};
    }
    const float aa = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float px = (static_cast<float>(x) - c) / c, py = (static_cast<float>(y) - c) / c;
            float d = std::hypot(px, py);
            float ang = std::atan2(py, px);
            float edge = 0.45f;
            // Whole multiples of the angle (2 to 5) make the outline meet itself where atan2 jumps
            // from pi to -pi.
            for (int k = 0; k < 4; ++k)
                edge += amp[k] * std::sin(ang * static_cast<float>(k + 2) + phase[k]);
            float a = 1.0f - Smooth(edge - aa, edge + aa, d);
            for (const Drop& dr : drops) {
                float dd = std::hypot(px - dr.x, py - dr.y);
                // Taking the larger alpha merges a droplet with the blot where they overlap.
                a = std::fmax(a, 1.0f - Smooth(dr.r - aa, dr.r + aa, dd));
            }
            s->pixels[static_cast<std::size_t>(y * size + x)].a = Alpha(a);
        }
    }
    return s;
}

std::shared_ptr<Sprite> RoundedRect(int width, int height, int radius, const char* name) {
    auto s = Blank(width, height, name);
    const float r = static_cast<float>(radius);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // The nearest point of the rectangle left after insetting by the radius; inside it the
            // distance is 0. The radius must not exceed half the shorter side, or the clamp's
            // limits cross. For 18 by 52 with radius 7, pixel (1, 2) is 7.11 from (7, 7), giving
            // alpha 0.39.
            float cx = Clamp(fx, r, static_cast<float>(width) - r);
            float cy = Clamp(fy, r, static_cast<float>(height) - r);
            float d = std::hypot(fx - cx, fy - cy);
            s->pixels[static_cast<std::size_t>(y * width + x)].a = Alpha(r - d + 0.5f);
        }
    }
    return s;
}

std::shared_ptr<Sprite> Pill(int width, int height, const char* name) {
    // Half the shorter side is the largest radius RoundedRect can take: 560 by 160 gives 80.
    return RoundedRect(width, height, std::min(width, height) / 2, name);
}

std::shared_ptr<Sprite> Streak(int width, int height, const char* name) {
    auto s = Blank(width, height, name);
    const float half = static_cast<float>(width) * 0.5f;
    for (int y = 0; y < height; ++y) {
        // v runs from the tail (0, top) to the head (1, bottom); the head's last half width is a round cap.
        const float fromBottom = static_cast<float>(height - y) - 0.5f;
        // Measured at pixel centres, so v stays above 0 even in the top row.
        const float v = 1.0f - fromBottom / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float dx = std::fabs(static_cast<float>(x) + 0.5f - half);
            float edge;
            if (fromBottom < half) {
                // Signed distance in pixels to a circle resting on the bottom row, positive
                // inside.
                edge = half - std::hypot(dx, half - fromBottom);
            } else {
                edge = half * std::pow(v, 0.9f) - dx;
            }
            // The edge is clamped before the fade is applied: deep inside the shape it is many
            // pixels, which would otherwise swamp the fade.
            s->pixels[static_cast<std::size_t>(y * width + x)].a =
                Alpha(Clamp01(edge + 0.5f) * std::pow(v, 0.8f));
        }
    }
    return s;
}

std::shared_ptr<Sprite> Ring(int size, float thickness, const char* name) {
    auto s = Blank(size, size, name);
    const float c = static_cast<float>(size) * 0.5f;
    // The one-pixel margin leaves room for the outer ramp, which ends half a pixel past the outer
    // radius. Size 128 with thickness 0.25 gives radii 63 and 47.25.
    const float outer = c - 1.0f, inner = outer * (1.0f - Clamp01(thickness));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
            // A pixel-wide ramp on each edge.
            float a = std::fmin(outer - d + 0.5f, d - inner + 0.5f);
            s->pixels[static_cast<std::size_t>(y * size + x)].a = Alpha(a);
        }
    }
    return s;
}

}  // namespace tumbler
