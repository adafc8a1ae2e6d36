#include "scene/FlakeField.h"

#include "platform/SceneNode.h"
#include "tower/Particle.h"

namespace tumbler {

void FlakeField::Update() {
    if (camera == nullptr)
        return;
    float cy = camera->Position().y;
    for (Particle* f : flakes) {
        float y = f->Node().Position().y;
        if (y > cy + above || y < cy - below)
            f->Reset(cy);
    }
}

}  // namespace tumbler
