#pragma once
// Assembles one mesh from quads and triangles. Every primitive appends its own vertices, so no
// colour, normal or texture coordinate is shared across an edge. The lists are emptied, not freed,
// between meshes, so building many meshes in a row re-uses one set of storage.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "platform/Mesh.h"
#include "platform/Vector.h"

namespace tumbler {

class MeshBuilder {
public:
    static constexpr Color8 kWhite{255, 255, 255, 255};
    // The builder's quad layout: p1 (0, 0), p2 (0, 1), p3 (1, 1), p4 (1, 0).
    static constexpr Vec2 kUv1{0.0f, 0.0f}, kUv2{0.0f, 1.0f}, kUv3{1.0f, 1.0f}, kUv4{1.0f, 0.0f};

    void StartNewMesh();

    // The quad is the triangles (p1, p2, p3) and (p1, p3, p4): callers order corners for the winding.
    void AddQuadWithNormals(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4,
                            Color8 c1, Color8 c2, Color8 c3, Color8 c4, Vec3 n1, Vec3 n2, Vec3 n3, Vec3 n4);
    void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4);
    void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Color8 c);
    void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Color8 c1, Color8 c2, Color8 c3, Color8 c4);
    void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4);
    void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4, Color8 c1,
                 Color8 c2, Color8 c3, Color8 c4);
    void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec3 n1, Vec3 n2, Vec3 n3, Vec3 n4, Color8 c);

    void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3);
    void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Color8 c);
    void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3);
    void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3, Color8 c);
    void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3, Color8 c1, Color8 c2,
                     Color8 c3);

    // An inset centre quad with border strips along the chosen sides (left p1-p2, top p2-p3,
    // right p3-p4, bottom p4-p1), fading from middleColor inside to outlineColor at the edge.
    // d1 to d4 are accepted for callers written against the full toolkit and not used.
    void AddOutlineQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec3 d1, Vec3 d2, Vec3 d3, Vec3 d4,
                        ColorF innerColor, ColorF middleColor, ColorF outlineColor, float outlineWidth,
                        bool left, bool top, bool right, bool bottom, bool renderCenter, bool renderOutline);

    // Not clamped at dst: a longer dist goes past it, a negative one moves away.
    static Vec3 MoveTowards(Vec3 src, Vec3 dst, float dist) { return src + (dst - src).Normalized() * dist; }
    static Vec3 Components(Vec3 v1, Vec3 v2, bool min) { return min ? Min(v1, v2) : Max(v1, v2); }

    // Centre of the vertices' bounding box; the origin when there is no vertex yet.
    Vec3 GetCenterPoint() const;
    // Moves the vertices so that their bounding box is centred on the origin; an empty mesh stays empty.
    void CenterMesh();
    // A mesh of its own: later changes to the builder do not reach it.
    std::shared_ptr<Mesh> BuildMesh() const;

    const std::vector<Vec3>& Verts() const { return m_verts; }
    const std::vector<Vec2>& Uvs() const { return m_uvs; }
    const std::vector<std::int32_t>& Triangles() const { return m_triangles; }
    const std::vector<Color8>& Colors() const { return m_colors; }
    const std::vector<Vec3>& Normals() const { return m_normals; }

private:
    void AppendQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4, Color8 c1,
                    Color8 c2, Color8 c3, Color8 c4);
    std::int32_t NextIndex() const { return static_cast<std::int32_t>(m_verts.size()); }

    std::vector<Vec3> m_verts;
    std::vector<Vec2> m_uvs;
    std::vector<std::int32_t> m_triangles;
    std::vector<Color8> m_colors;
    std::vector<Vec3> m_normals;  // filled only by the primitives that take normals
};

}  // namespace tumbler
