/*
 * Collects vertices and triangle indices in the builder's lists and copies them into a new Mesh on
 * request. The AddQuad overloads fill in whatever colours and texture coordinates the caller left
 * out and end in AppendQuad, while the shorter AddTriangle overloads end in the one that takes
 * three colours. Positions, texture coordinates and colours grow in step, so the vertex count
 * doubles as the next free index. BuildMesh leaves the lists as they are, so StartNewMesh has to
 * come between two separate meshes, and CenterMesh works only on what was added before it.
 */
#include "geometry/MeshBuilder.h"

namespace tumbler {

void MeshBuilder::StartNewMesh() {
    m_verts.clear();
    m_uvs.clear();
    m_triangles.clear();
    m_colors.clear();
    m_normals.clear();
}

void MeshBuilder::AppendQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4,
                             Color8 c1, Color8 c2, Color8 c3, Color8 c4) {
    // Read before the vertices go in: with 4 vertices already held, b is 4 and the indices become
    // 4, 5, 6, 4, 6, 7.
    std::int32_t b = NextIndex();
    m_verts.insert(m_verts.end(), {p1, p2, p3, p4});
    m_uvs.insert(m_uvs.end(), {uv1, uv2, uv3, uv4});
    m_colors.insert(m_colors.end(), {c1, c2, c3, c4});
    m_triangles.insert(m_triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

void MeshBuilder::AddQuadWithNormals(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3,
                                     Vec2 uv4, Color8 c1, Color8 c2, Color8 c3, Color8 c4, Vec3 n1, Vec3 n2,
                                     Vec3 n3, Vec3 n4) {
    AppendQuad(p1, p2, p3, p4, uv1, uv2, uv3, uv4, c1, c2, c3, c4);
    // Normals line up with the vertices only if every primitive since StartNewMesh came through
    // here; a plain quad or triangle adds vertices without normals.
    m_normals.insert(m_normals.end(), {n1, n2, n3, n4});
}

void MeshBuilder::AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4) {
    AppendQuad(p1, p2, p3, p4, kUv1, kUv2, kUv3, kUv4, kWhite, kWhite, kWhite, kWhite);
}

void MeshBuilder::AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Color8 c) {
    AppendQuad(p1, p2, p3, p4, kUv1, kUv2, kUv3, kUv4, c, c, c, c);
}

void MeshBuilder::AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Color8 c1, Color8 c2, Color8 c3, Color8 c4) {
    AppendQuad(p1, p2, p3, p4, kUv1, kUv2, kUv3, kUv4, c1, c2, c3, c4);
}

void MeshBuilder::AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4) {
    AppendQuad(p1, p2, p3, p4, uv1, uv2, uv3, uv4, kWhite, kWhite, kWhite, kWhite);
}

void MeshBuilder::AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4,
                          Color8 c1, Color8 c2, Color8 c3, Color8 c4) {
    AppendQuad(p1, p2, p3, p4, uv1, uv2, uv3, uv4, c1, c2, c3, c4);
}

void MeshBuilder::AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec3 n1, Vec3 n2, Vec3 n3, Vec3 n4, Color8 c) {
    AddQuadWithNormals(p1, p2, p3, p4, kUv1, kUv2, kUv3, kUv4, c, c, c, c, n1, n2, n3, n4);
}

void MeshBuilder::AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3) {
    // All three corners get kUv1, so the whole triangle samples the one texture point (0, 0).
    AddTriangle(p1, p2, p3, kUv1, kUv1, kUv1, kWhite, kWhite, kWhite);
}

void MeshBuilder::AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Color8 c) {
    AddTriangle(p1, p2, p3, kUv1, kUv1, kUv1, c, c, c);
}

void MeshBuilder::AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3) {
    AddTriangle(p1, p2, p3, uv1, uv2, uv3, kWhite, kWhite, kWhite);
}

void MeshBuilder::AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3, Color8 c) {
    AddTriangle(p1, p2, p3, uv1, uv2, uv3, c, c, c);
}

void MeshBuilder::AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3, Color8 c1, Color8 c2,
                              Color8 c3) {
    std::int32_t b = NextIndex();
    m_verts.insert(m_verts.end(), {p1, p2, p3});
    m_uvs.insert(m_uvs.end(), {uv1, uv2, uv3});
    m_colors.insert(m_colors.end(), {c1, c2, c3});
    m_triangles.insert(m_triangles.end(), {b, b + 1, b + 2});
}

Vec3 MeshBuilder::GetCenterPoint() const {
    if (m_verts.empty())
        return Vec3::Zero();
    Vec3 lo = m_verts.front();
    Vec3 hi = m_verts.front();
    for (std::size_t i = 1; i < m_verts.size(); ++i) {
        // Each component is compared on its own, so a box corner need not be a vertex: (0, 4, 0)
        // and (2, 0, 0) give lo (0, 0, 0), hi (2, 4, 0) and the centre (1, 2, 0).
        lo = Components(lo, m_verts[i], true);
        hi = Components(hi, m_verts[i], false);
    }
    return (lo + hi) / 2.0f;
}

void MeshBuilder::CenterMesh() {
    // Taken once, before any vertex moves; inside the loop the box would shift with each step.
    Vec3 c = GetCenterPoint();
    for (Vec3& v : m_verts)
        v -= c;
}

std::shared_ptr<Mesh> MeshBuilder::BuildMesh() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions(m_verts);
    mesh->SetUvs(m_uvs);
    mesh->SetColors8(m_colors);
    mesh->SetNormals(m_normals);
    // Indices are appended by the builder itself and so are never negative.
    std::vector<std::uint32_t> triangles(m_triangles.begin(), m_triangles.end());
    mesh->SetTriangles(triangles);
    return mesh;
}

}  // namespace tumbler
