#include "scene/FatalHighlight.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/Tumbler.h"
#include "platform/CloneMap.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshDisplay.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "tower/LookSettings.h"
#include "tower/Player.h"

namespace tumbler {

void FatalHighlight::RemapReferences(const CloneMap& map) {
    map.Apply(game);
    map.Apply(ball);
    map.Apply(rim);
    map.Apply(core);
}

float FatalHighlight::CoreAlpha() const {
    if (bit_ == nullptr || age_ < 0.0f)
        return 0.0f;
    return std::clamp((kSeconds - age_) / kFadeSeconds, 0.0f, 1.0f);
}

float FatalHighlight::RimAlpha() const {
    const float fade = CoreAlpha();
    if (fade <= 0.0f)
        return 0.0f;
    if (steady_)
        return 0.85f * fade;
    // From full at the hit down to a glow and back, every pulse period.
    const float wave = 0.5f + 0.5f * std::cos(age_ * 2.0f * 3.14159265f / kPulsePeriod);
    return (0.35f + 0.65f * wave) * fade;
}

void FatalHighlight::Begin(SceneNode& bit) {
    const MeshDisplay* shown = bit.GetComponent<MeshDisplay>();
    if (shown == nullptr || !shown->mesh || rim == nullptr || core == nullptr)
        return;
    const Mesh& source = *shown->mesh;
    bit_ = &bit;
    age_ = 0.0f;
    steady_ = look::IsOn(GetWorld(), look::kReducedMotion);

    // The core: the bit as it looked at the hit, flat in its own colours.
    Mesh& coreMesh = core->PrivateMesh();
    coreMesh.SetPositions(source.Positions());
    coreMesh.SetTriangles(source.Triangles());
    coreMesh.SetColors8(source.Colors8());
    coreMesh.RecalculateBounds();

    // The rim: the same shape grown about its middle, white, tinted by its material.
    const Vec3 middle = source.LocalBounds().Center();
    positions_.assign(source.Positions().begin(), source.Positions().end());
    for (Vec3& p : positions_)
        p = middle + (p - middle) * kRimGrowth;
    colors_.assign(source.VertexCount(), Color8{255, 255, 255, 255});
    Mesh& rimMesh = rim->PrivateMesh();
    rimMesh.SetPositions(positions_);
    rimMesh.SetTriangles(source.Triangles());
    rimMesh.SetColors8(colors_);
    rimMesh.RecalculateBounds();
    Place();
}

void FatalHighlight::End() {
    bit_ = nullptr;
    age_ = -1.0f;
    if (rim != nullptr)
        rim->Node().SetActive(false);
    if (core != nullptr)
        core->Node().SetActive(false);
}

// Where the bit is now: it turns with the tower, and at the end of a game flies off with its slice.
void FatalHighlight::Place() {
    for (MeshDisplay* display : {rim, core}) {
        SceneNode& n = display->Node();
        n.SetActive(true);
        n.SetPosition(bit_->Position());
        n.SetRotation(bit_->Rotation());
        n.SetLocalScale(bit_->LossyScale());
    }
    rim->material->color = kRimColor.WithAlpha(RimAlpha());
    core->material->color = ColorF::White().WithAlpha(CoreAlpha());
}

void FatalHighlight::Update() {
    if (game == nullptr || ball == nullptr)
        return;
    const bool over = game->GameIsOver();
    // The ball's fatal hit is the only way into a game over; a declined continue finds it over
    // already and shows nothing new.
    if (over && !wasOver_) {
        SceneNode* bit = ball->ShadowObject();
        if (bit != nullptr && bit->Name().find("Obstacle") != std::string_view::npos)
            Begin(*bit);
    }
    wasOver_ = over;
    if (bit_ == nullptr)
        return;
    if (!over || !bit_->ActiveInHierarchy()) {
        End();
        return;
    }
    age_ += GetWorld().Clock().DeltaTime();
    if (age_ >= kSeconds) {
        End();
        return;
    }
    Place();
}

}  // namespace tumbler
