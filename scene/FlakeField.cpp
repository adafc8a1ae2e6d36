#include "scene/FlakeField.h"

#include <cstdint>

#include "platform/SceneNode.h"
#include "platform/World.h"
#include "tower/Particle.h"

namespace tumbler {

void FlakeField::Update() {
    // The flakes are moved by their field, ahead of their own updates (which then leave them be). One
    // pass, each flake looked at and then moved, as when every look came first and every flake's
    // update after: a flake's move changes no other flake, and only the looks draw from the random
    // source.
    const bool watched = camera != nullptr;
    const float cy = watched ? camera->Position().y : 0.0f;
    const float dt = GetWorld().Clock().DeltaTime();
    const std::int64_t frame = GetWorld().Clock().FrameCount();
    const SceneNode* parent = nullptr;
    Particle::ParentPlacement placement;
    for (Particle* f : flakes) {
        const SceneNode& node = f->Node();
        const SceneNode* p = node.Parent();
        if (p != nullptr && p != parent) {
            placement = Particle::PlacementOf(*p);
            parent = p;
        }
        // Position(), to the last bit, with the parent's matrix already at hand.
        auto at = [&] {
            return p != nullptr ? placement.toWorld.ChildOrigin(node.LocalPosition()) : node.Position();
        };
        Vec3 world = at();
        if (watched && (world.y > cy + above || world.y < cy - below)) {
            f->Reset(cy);
            world = at();
        }
        if (f->IsActiveAndEnabled() && !f->MovedIn(frame))
            f->Drift(dt, frame, world, p != nullptr ? &placement : nullptr);
    }
}

}  // namespace tumbler
