#pragma once
// Draws a mesh with a material on its node.

#include <memory>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Mesh.h"

namespace tumbler {

class MeshDisplay : public Component {
public:
    TUMBLER_CLONABLE(MeshDisplay)

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;

    // The node's own copy of the mesh, made on first use, so changing it (vertex colours) leaves the
    // shared mesh and every other display of it alone. A clone of the display shares the copy until it
    // asks for a private one of its own.
    Mesh& PrivateMesh();
    bool HasPrivateMesh() const { return privateMesh_; }

    MeshDisplay() = default;
    MeshDisplay(const MeshDisplay& o) : Component(o), mesh(o.mesh), material(o.material) {}

private:
    bool privateMesh_ = false;
};

}  // namespace tumbler
