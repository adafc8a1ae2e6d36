#pragma once
// A segment between two points of the geometric toolkit.

#include "geometry/MeshPoint.h"

namespace tumbler {

struct MeshEdge {
    MeshPoint StartPoint;
    MeshPoint EndPoint;
};

}  // namespace tumbler
