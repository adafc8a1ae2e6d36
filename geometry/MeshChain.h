#pragma once
// An ordered run of points, turned as one.

#include <vector>

#include "geometry/MeshPoint.h"

namespace tumbler {

struct MeshChain {
    std::vector<MeshPoint> Points;

    void AddPoint(Vec3 point, ColorF color) { Points.emplace_back(point, color); }
    void Rotate(const Quat& rotation) {
        for (MeshPoint& p : Points)
            p.Rotate(rotation);
    }
};

}  // namespace tumbler
