#pragma once
// The base of UI parts that can take pointer hits: an element is under the pointer for the hit-tester
// when one of its live parts has raycastTarget set.

#include "platform/Component.h"

namespace tumbler {

class UiHitTarget : public Component {
public:
    bool raycastTarget = false;

    bool TakesHits() const { return raycastTarget && IsActiveAndEnabled(); }
    // Whether any part on the node takes hits.
    static bool NodeTakesHits(const SceneNode& node);
};

}  // namespace tumbler
