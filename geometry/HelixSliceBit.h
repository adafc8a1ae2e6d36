#pragma once
// One angular segment of a slice: its scene node, its own mesh and every per-vertex colour it can
// show, expanded ahead of time so that typing, recolouring and the per-frame glow only copy colours.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geometry/eBitType.h"
#include "platform/Color.h"
#include "platform/Mesh.h"
#include "platform/SceneNode.h"

namespace tumbler {

class HelixSliceBit final : public MeshColorSource {
public:
    HelixSliceBit() = default;
    HelixSliceBit(const HelixSliceBit&) = default;
    HelixSliceBit& operator=(const HelixSliceBit&) = default;
    ~HelixSliceBit();

    // Positions of the bit's mesh in the bit node's space and their palette indices (0, 1 or 2).
    std::vector<Vec3> Points;
    std::vector<std::int32_t> ColorIndices;

    // The palettes last given; the colour scheme owns them and outlives every slice.
    const std::vector<Color8>* NormalColorsSrc = nullptr;
    const std::vector<Color8>* ObstacleColorsSrc = nullptr;
    const std::vector<Color8>* NormalGlowColorsSrc = nullptr;
    const std::vector<Color8>* ObstacleGlowColorsSrc = nullptr;

    // The palettes expanded per vertex.
    std::vector<Color8> NormalColors;
    std::vector<Color8> ObstacleColors;
    std::vector<Color8> NormalGlowColors;
    std::vector<Color8> ObstacleGlowColors;

    // Base and glow colours of the displayed type: views of two of the expanded arrays. They keep
    // showing the previous palettes after SetSrcColors until the next SetType.
    std::span<const Color8> CurrentColors;
    std::span<const Color8> CurrentGlowColors;
    // Receives the glow blend each frame; sized once, never reallocated while playing.
    std::vector<Color8> DynamicGlowColors;

    // A child of the slice's node; slices and their bits live for the whole run.
    SceneNode* MeshObject = nullptr;
    // The bit's own copy of the mesh, so that recolouring it leaves every other bit alone.
    std::shared_ptr<tumbler::Mesh> Mesh;
    eBitType BitType = eBitType::None;

    // Takes the node's private mesh copy, its positions and the palette index of every vertex.
    void SaveData();
    void SetSrcColors(const std::vector<Color8>& normal, const std::vector<Color8>& obstacle,
                      const std::vector<Color8>& normalGlow, const std::vector<Color8>& obstacleGlow);
    // Shows the type's palette, names the node after it and hides the node for None.
    void SetType(eBitType type);
    void Refresh() { SetType(BitType); }
    // Full glow within range / 2 of point (world space), a quarter at range and beyond; range 0
    // gives a quarter everywhere. The mesh's colours move on now; the blend itself is made when
    // they are next read (a draw), from the node's placement of this moment.
    void SetGlow(float range, Vec3 point);
    void FillColors(tumbler::Mesh& mesh) override;

private:
    bool ShowsLatestArrays() const;
    void Upload(std::span<const Color8> colors);
    // Whether every vertex lies at range or farther from point, where the glow is a flat quarter.
    bool AllBeyond(float range, Vec3 point) const;

    // Points without repeats (a flat-shaded mesh repeats each corner for every face at it), the one
    // each vertex is, and the glow worked out per distinct point: the per-frame distances are worked
    // out once per point, not once per vertex.
    std::vector<Vec3> m_distinctPoints;
    std::vector<std::uint16_t> m_distinctOf;
    std::vector<float> m_distinctGlow;
    // Each vertex's glow as DynamicGlowColors shows it, while m_glowKept: the views are the same.
    std::vector<float> m_vertexGlow;
    bool m_glowKept = false;
    // A sphere around Points, for telling at once that the whole bit is out of the glow's reach.
    Vec3 m_pointsCenter{};
    float m_pointsRadius = 0.0f;
    // The mesh shows the flat quarter glow of the current views: nothing to do until they change.
    bool m_quarterGlowShown = false;
    // The glow the mesh is to show at its next read.
    float m_glowRange = 0.0f;
    Vec3 m_glowPoint{};
    Mat4 m_glowPlacement;

    // Arrays the current views may still refer to after a recolouring; swapped, never freed, so a
    // colour scheme change allocates nothing once both sets exist.
    std::vector<Color8> m_retiredNormalColors;
    std::vector<Color8> m_retiredObstacleColors;
    std::vector<Color8> m_retiredNormalGlowColors;
    std::vector<Color8> m_retiredObstacleGlowColors;
};

}  // namespace tumbler
