#pragma once
// Marks a node as a user-interface element for the scene's own bookkeeping; it has no behaviour.

#include "platform/Component.h"

namespace tumbler {

class UIElement : public Component {
public:
    TUMBLER_CLONABLE(UIElement)
};

}  // namespace tumbler
