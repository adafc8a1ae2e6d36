/*
 * Replaces a display's mesh once with its own copy, or an empty one if null.
 */
#include "platform/MeshDisplay.h"

namespace tumbler {

Mesh& MeshDisplay::PrivateMesh() {
    if (!privateMesh_) {
        mesh = mesh ? std::make_shared<Mesh>(*mesh) : std::make_shared<Mesh>();
        privateMesh_ = true;
    }
    return *mesh;
}

}  // namespace tumbler
