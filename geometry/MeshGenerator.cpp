/*
 * Looks up the builder through the current world, so changing worlds changes the mesh being built.
 */
#include "geometry/MeshGenerator.h"

#include "platform/World.h"

namespace tumbler {

MeshBuilder& MeshGenerator::Shared() {
    return World::Current().Service<MeshGeneratorState>().builder;
}

}  // namespace tumbler
