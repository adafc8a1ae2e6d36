#pragma once
// The shared mesh builder: one mesh under construction at a time, shared by every caller that goes
// through these static operations (the slice generator, the background quad). The state is one
// MeshBuilder per world (the current world's; see World::Current), made empty on first use and kept
// with the world so its storage is re-used; code that needs a mesh of its own alongside can hold a
// MeshBuilder directly. Main thread only.

#include <memory>

#include "geometry/MeshBuilder.h"
#include "platform/WorldService.h"

namespace tumbler {

// One world's mesh under construction, behind MeshGenerator's static operations.
struct MeshGeneratorState : WorldService {
    explicit MeshGeneratorState(World&) {}

    MeshBuilder builder;
};

class MeshGenerator {
public:
    MeshGenerator() = delete;

    // The current world's shared builder; read-only here so the lists change only through the operations
    // below.
    static const MeshBuilder& Current() { return Shared(); }

    static void StartNewMesh() { Shared().StartNewMesh(); }

    static void AddQuadWithNormals(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4,
                                   Color8 c1, Color8 c2, Color8 c3, Color8 c4, Vec3 n1, Vec3 n2, Vec3 n3,
                                   Vec3 n4) {
        Shared().AddQuadWithNormals(p1, p2, p3, p4, uv1, uv2, uv3, uv4, c1, c2, c3, c4, n1, n2, n3, n4);
    }
    static void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4) { Shared().AddQuad(p1, p2, p3, p4); }
    static void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Color8 c) { Shared().AddQuad(p1, p2, p3, p4, c); }
    static void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Color8 c1, Color8 c2, Color8 c3, Color8 c4) {
        Shared().AddQuad(p1, p2, p3, p4, c1, c2, c3, c4);
    }
    static void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4) {
        Shared().AddQuad(p1, p2, p3, p4, uv1, uv2, uv3, uv4);
    }
    static void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec2 uv1, Vec2 uv2, Vec2 uv3, Vec2 uv4, Color8 c1,
                        Color8 c2, Color8 c3, Color8 c4) {
        Shared().AddQuad(p1, p2, p3, p4, uv1, uv2, uv3, uv4, c1, c2, c3, c4);
    }
    static void AddQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec3 n1, Vec3 n2, Vec3 n3, Vec3 n4, Color8 c) {
        Shared().AddQuad(p1, p2, p3, p4, n1, n2, n3, n4, c);
    }

    static void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3) { Shared().AddTriangle(p1, p2, p3); }
    static void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Color8 c) { Shared().AddTriangle(p1, p2, p3, c); }
    static void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3) {
        Shared().AddTriangle(p1, p2, p3, uv1, uv2, uv3);
    }
    static void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3, Color8 c) {
        Shared().AddTriangle(p1, p2, p3, uv1, uv2, uv3, c);
    }
    static void AddTriangle(Vec3 p1, Vec3 p2, Vec3 p3, Vec2 uv1, Vec2 uv2, Vec2 uv3, Color8 c1, Color8 c2,
                            Color8 c3) {
        Shared().AddTriangle(p1, p2, p3, uv1, uv2, uv3, c1, c2, c3);
    }

    static void AddOutlineQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec3 d1, Vec3 d2, Vec3 d3, Vec3 d4,
                               ColorF innerColor, ColorF middleColor, ColorF outlineColor, float outlineWidth,
                               bool left, bool top, bool right, bool bottom, bool renderCenter,
                               bool renderOutline) {
        Shared().AddOutlineQuad(p1, p2, p3, p4, d1, d2, d3, d4, innerColor, middleColor, outlineColor,
                                outlineWidth, left, top, right, bottom, renderCenter, renderOutline);
    }

    static Vec3 MoveTowards(Vec3 src, Vec3 dst, float dist) {
        return MeshBuilder::MoveTowards(src, dst, dist);
    }
    static Vec3 Components(Vec3 v1, Vec3 v2, bool min) { return MeshBuilder::Components(v1, v2, min); }

    static Vec3 GetCenterPoint() { return Shared().GetCenterPoint(); }
    static void CenterMesh() { Shared().CenterMesh(); }
    static std::shared_ptr<Mesh> BuildMesh() { return Shared().BuildMesh(); }

private:
    static MeshBuilder& Shared();
};

}  // namespace tumbler
