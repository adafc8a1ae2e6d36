#include "geometry/HelixSliceBit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/MeshDisplay.h"

namespace tumbler {

namespace {

constexpr Color8 kWhite{255, 255, 255, 255};

void Expand(std::vector<Color8>& dst, const std::vector<Color8>& palette,
            const std::vector<std::int32_t>& indices) {
    dst.resize(indices.size());
    for (std::size_t v = 0; v < indices.size(); ++v) {
        auto k = static_cast<std::size_t>(indices[v]);
        // A palette shorter than the indices is an authoring fault; show white rather than read past it.
        dst[v] = k < palette.size() ? palette[k] : kWhite;
    }
}

std::uint8_t Blend(std::uint8_t a, std::uint8_t b, float t) {
    float fa = static_cast<float>(a);
    return static_cast<std::uint8_t>(fa + (static_cast<float>(b) - fa) * t);
}

}  // namespace

void HelixSliceBit::SaveData() {
    if (MeshObject == nullptr)
        return;
    auto* display = MeshObject->GetComponent<MeshDisplay>();
    if (display == nullptr)
        return;
    display->PrivateMesh();
    Mesh = display->mesh;
    Points = Mesh->Positions();
    const auto& colors = Mesh->Colors8();
    ColorIndices.resize(colors.size());
    for (std::size_t v = 0; v < colors.size(); ++v)
        ColorIndices[v] = colors[v].a;
    m_distinctPoints.clear();
    m_distinctOf.clear();
    // Only while every point can be told by 16 bits; a bigger mesh glows vertex by vertex.
    if (Points.size() <= 0xffff) {
        std::vector<std::uint32_t> order(Points.size());
        for (std::uint32_t v = 0; v < order.size(); ++v)
            order[v] = v;
        auto less = [this](std::uint32_t a, std::uint32_t b) {
            const Vec3 p = Points[a], q = Points[b];
            return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z;
        };
        std::sort(order.begin(), order.end(), less);
        m_distinctOf.resize(Points.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k == 0 || less(order[k - 1], order[k]))
                m_distinctPoints.push_back(Points[order[k]]);
            m_distinctOf[order[k]] = static_cast<std::uint16_t>(m_distinctPoints.size() - 1);
        }
    }
    m_distinctGlow.assign(m_distinctPoints.size(), 0.0f);
    m_vertexGlow.assign(Points.size(), 0.0f);
    m_glowKept = false;
    m_pointsCenter = Mesh->LocalBounds().Center();
    m_pointsRadius = 0.0f;
    for (const Vec3& p : Points)
        m_pointsRadius = std::max(m_pointsRadius, (p - m_pointsCenter).Length());
    m_quarterGlowShown = false;
}

bool HelixSliceBit::ShowsLatestArrays() const {
    auto latest = [this](std::span<const Color8> s) {
        const Color8* p = s.data();
        return p != nullptr && (p == NormalColors.data() || p == ObstacleColors.data() ||
                                p == NormalGlowColors.data() || p == ObstacleGlowColors.data());
    };
    return latest(CurrentColors) || latest(CurrentGlowColors);
}

void HelixSliceBit::SetSrcColors(const std::vector<Color8>& normal, const std::vector<Color8>& obstacle,
                                 const std::vector<Color8>& normalGlow,
                                 const std::vector<Color8>& obstacleGlow) {
    m_quarterGlowShown = false;  // the arrays may be rewritten in place
    m_glowKept = false;
    NormalColorsSrc = &normal;
    ObstacleColorsSrc = &obstacle;
    NormalGlowColorsSrc = &normalGlow;
    ObstacleGlowColorsSrc = &obstacleGlow;
    // The displayed views must keep their colours until the next SetType, so the new palettes go
    // into the other set of arrays.
    if (ShowsLatestArrays()) {
        std::swap(NormalColors, m_retiredNormalColors);
        std::swap(ObstacleColors, m_retiredObstacleColors);
        std::swap(NormalGlowColors, m_retiredNormalGlowColors);
        std::swap(ObstacleGlowColors, m_retiredObstacleGlowColors);
    }
    Expand(NormalColors, normal, ColorIndices);
    Expand(ObstacleColors, obstacle, ColorIndices);
    Expand(NormalGlowColors, normalGlow, ColorIndices);
    Expand(ObstacleGlowColors, obstacleGlow, ColorIndices);
    DynamicGlowColors.resize(ColorIndices.size());
    // The other set is sized now, at start-up, so that the first colour switch of a zone in play
    // swaps into arrays that already have room.
    for (std::vector<Color8>* retired : {&m_retiredNormalColors, &m_retiredObstacleColors,
                                         &m_retiredNormalGlowColors, &m_retiredObstacleGlowColors}) {
        retired->reserve(ColorIndices.size());
    }
}

void HelixSliceBit::SetType(eBitType type) {
    if (MeshObject == nullptr)
        return;
    switch (type) {
        case eBitType::Combo:
            if (BitType == eBitType::Obstacle) {
                CurrentColors = CurrentGlowColors = ObstacleGlowColors;
                MeshObject->SetName("ComboObstacle");
            } else if (BitType == eBitType::Regular) {
                CurrentColors = CurrentGlowColors = NormalGlowColors;
                MeshObject->SetName("ComboRegular");
            }
            break;
        case eBitType::Obstacle:
            CurrentColors = ObstacleColors;
            CurrentGlowColors = ObstacleGlowColors;
            MeshObject->SetName("Obstacle");
            BitType = eBitType::Obstacle;
            break;
        case eBitType::Regular:
            CurrentColors = NormalColors;
            CurrentGlowColors = NormalGlowColors;
            MeshObject->SetName("Regular");
            BitType = eBitType::Regular;
            break;
        case eBitType::None:
            break;
    }
    Upload(CurrentColors);
    m_quarterGlowShown = false;
    m_glowKept = false;
    MeshObject->SetActive(type != eBitType::None);
}

void HelixSliceBit::Upload(std::span<const Color8> colors) {
    // Before the first palettes there is nothing to show; keep the mesh's own colours.
    if (Mesh == nullptr || colors.size() != Mesh->VertexCount())
        return;
    Mesh->SetColors8(colors);
}

HelixSliceBit::~HelixSliceBit() {
    if (Mesh != nullptr)
        Mesh->SettleColors(this);
}

void HelixSliceBit::SetGlow(float range, Vec3 point) {
    if (MeshObject == nullptr || CurrentColors.size() != Points.size() ||
        CurrentGlowColors.size() != Points.size() || DynamicGlowColors.size() != Points.size()) {
        return;
    }
    // Most bits of the top slice lie on the far side of the ring, wholly out of reach: their flat
    // quarter glow is worked out and uploaded once, and left alone while they stay out of reach.
    const bool quarter = range == 0.0f || AllBeyond(range, point);
    if (quarter && m_quarterGlowShown)
        return;
    m_quarterGlowShown = quarter;
    // Before the first palettes there is nothing to show; keep the mesh's own colours.
    if (Mesh == nullptr || DynamicGlowColors.size() != Mesh->VertexCount())
        return;
    m_glowRange = range;
    m_glowPoint = point;
    m_glowPlacement = MeshObject->LocalToWorld();
    Mesh->DeferColors(*this);
}

void HelixSliceBit::FillColors(tumbler::Mesh& mesh) {
    // Retyped or given other points since: what the mesh holds stays.
    if (CurrentColors.size() != Points.size() || CurrentGlowColors.size() != Points.size() ||
        DynamicGlowColors.size() != Points.size() || m_vertexGlow.size() != Points.size() ||
        DynamicGlowColors.size() != mesh.VertexCount()) {
        return;
    }
    const float range = m_glowRange;
    const Vec3 point = m_glowPoint;
    // The transform is written out here rather than called per point: this runs over every point of
    // the top slice each frame it is drawn.
    const Mat4& m = m_glowPlacement;
    const float m00 = m.At(0, 0), m01 = m.At(0, 1), m02 = m.At(0, 2), m03 = m.At(0, 3);
    const float m10 = m.At(1, 0), m11 = m.At(1, 1), m12 = m.At(1, 2), m13 = m.At(1, 3);
    const float m20 = m.At(2, 0), m21 = m.At(2, 1), m22 = m.At(2, 2), m23 = m.At(2, 3);
    // Squared bounds of the two flat zones (full glow within range / 2, a quarter from range on).
    // Since sqrt(x * x) rounds back to x, they agree exactly with the blend computed from the distance.
    const float half = range * 0.5f;
    const float fullWithin = half * half;
    const float quarterFrom = range * range;
    auto glowAt = [&](Vec3 p) {
        const float dx = m00 * p.x + m01 * p.y + m02 * p.z + m03 - point.x;
        const float dy = m10 * p.x + m11 * p.y + m12 * p.z + m13 - point.y;
        const float dz = m20 * p.x + m21 * p.y + m22 * p.z + m23 - point.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (range > 0.0f && d2 >= quarterFrom)
            return 0.25f;
        if (range > 0.0f && d2 <= fullWithin)
            return 1.0f;
        const float d = std::sqrt(d2);
        const float s = range == 0.0f ? 0.0f : Clamp01((d - range) / -range);
        return Clamp01((s + 0.5f) * (s + 0.5f));
    };
    // A vertex whose glow is what it was last time (most lie in the flat zones) keeps its colour.
    float* last = m_vertexGlow.data();
    const bool keep = m_glowKept;
    auto shade = [&](std::size_t v, float t) {
        if (keep && t == last[v])
            return;
        last[v] = t;
        const Color8 a = CurrentColors[v];
        const Color8 b = CurrentGlowColors[v];
        DynamicGlowColors[v] = {Blend(a.r, b.r, t), Blend(a.g, b.g, t), Blend(a.b, b.b, t),
                                Blend(a.a, b.a, t)};
    };
    if (m_distinctOf.size() == Points.size()) {
        for (std::size_t u = 0; u < m_distinctPoints.size(); ++u)
            m_distinctGlow[u] = glowAt(m_distinctPoints[u]);
        for (std::size_t v = 0; v < Points.size(); ++v)
            shade(v, m_distinctGlow[m_distinctOf[v]]);
    } else {
        for (std::size_t v = 0; v < Points.size(); ++v)
            shade(v, glowAt(Points[v]));
    }
    m_glowKept = true;
    mesh.FillDeferredColors(DynamicGlowColors);
}

bool HelixSliceBit::AllBeyond(float range, Vec3 point) const {
    const Mat4& m = MeshObject->LocalToWorld();
    const Vec3 center = m.MultiplyPoint(m_pointsCenter);
    auto column = [&m](int c) { return Vec3{m.At(0, c), m.At(1, c), m.At(2, c)}.Length(); };
    const float scale = std::max({column(0), column(1), column(2)});
    // With a margin well over the rounding of the per-vertex distances, so that a vertex it lets
    // through would have taken the flat quarter there as well.
    const float nearest = (center - point).Length() - m_pointsRadius * scale;
    return nearest >= range * 1.001f + 1e-3f;
}

}  // namespace tumbler
