/*
 * Scans a node's components and stops at the first hit target that is live and has raycastTarget
 * set.
 */
#include "platform/ui/UiHitTarget.h"

#include "platform/SceneNode.h"

namespace tumbler {

bool UiHitTarget::NodeTakesHits(const SceneNode& node) {
    for (const auto& c : node.Components()) {
        auto* target = dynamic_cast<const UiHitTarget*>(c.get());
        if (target != nullptr && target->TakesHits())
            return true;
    }
    return false;
}

}  // namespace tumbler
