#include "scene/FlakeField.h"

#include "platform/SceneNode.h"
#include "platform/World.h"
#include "tower/Particle.h"

namespace tumbler {

void FlakeField::Update() {
    if (camera != nullptr) {
        float cy = camera->Position().y;
        for (Particle* f : flakes) {
            float y = f->Node().Position().y;
            if (y > cy + above || y < cy - below)
                f->Reset(cy);
        }
    }
    // The flakes are updated by their field rather than one by one, after the look above, as when
    // each came after the field in the frame's updates.
    const float dt = GetWorld().Clock().DeltaTime();
    const SceneNode* parent = nullptr;
    Particle::ParentPlacement placement;
    for (Particle* f : flakes) {
        if (!f->IsActiveAndEnabled())
            continue;
        const SceneNode* p = f->Node().Parent();
        if (p == nullptr) {
            f->Drift(dt);
            continue;
        }
        if (p != parent) {
            placement = Particle::PlacementOf(*p);
            parent = p;
        }
        f->Drift(dt, &placement);
    }
}

}  // namespace tumbler
