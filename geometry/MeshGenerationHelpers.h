#pragma once
// An empty component that scenes may carry beside the mesh builder's toolkit; it does nothing.

#include "platform/Component.h"

namespace tumbler {

class MeshGenerationHelpers : public Component {
public:
    TUMBLER_CLONABLE(MeshGenerationHelpers)
};

}  // namespace tumbler
