#include "geometry/MeshGenerator.h"

namespace tumbler {

MeshBuilder& MeshGenerator::Shared() {
    // Made on first use and kept for the run: the one piece of shared state the builder has.
    static MeshBuilder builder;
    return builder;
}

}  // namespace tumbler
