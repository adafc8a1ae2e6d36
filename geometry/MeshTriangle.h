#pragma once
// Three points and the edges between them, as the geometric toolkit records a face.

#include "geometry/MeshEdge.h"

namespace tumbler {

struct MeshTriangle {
    MeshPoint Point1;
    MeshPoint Point2;
    MeshPoint Point3;
    MeshEdge Edge1;
    MeshEdge Edge2;
    MeshEdge Edge3;
};

}  // namespace tumbler
