/*
 * Copies the glow's x scale, divided by 1.2, to all three axes of this node: 0.6 gives 0.5.
 */
#include "scene/BallRim.h"

#include "platform/CloneMap.h"
#include "platform/SceneNode.h"

namespace tumbler {

void BallRim::RemapReferences(const CloneMap& map) {
    map.Apply(glow);
}

void BallRim::LateUpdate() {
    if (glow == nullptr)
        return;
    const float s = glow->LocalScale().x / 1.2f;
    Node().SetLocalScale({s, s, s});
}

}  // namespace tumbler
