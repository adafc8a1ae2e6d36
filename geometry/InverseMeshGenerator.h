#pragma once
// Turns a mesh inside out: the same surface, seen from the other side.

#include <memory>

#include "platform/Mesh.h"

namespace tumbler {

class InverseMeshGenerator {
public:
    InverseMeshGenerator() = delete;

    // A new mesh with m's positions and texture coordinates and every triangle wound the other way;
    // colours and normals are not carried over, and m is left as it is.
    static std::shared_ptr<Mesh> GetInversedMesh(const Mesh& m);
};

}  // namespace tumbler
