#include "geometry/InverseMeshGenerator.h"

#include <utility>
#include <vector>

namespace tumbler {

std::shared_ptr<Mesh> InverseMeshGenerator::GetInversedMesh(const Mesh& m) {
    auto inversed = std::make_shared<Mesh>();
    inversed->SetPositions(m.Positions());
    inversed->SetUvs(m.Uvs());
    std::vector<std::uint32_t> triangles = m.Triangles();
    // A trailing partial triple is no triangle and is left as it is.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        std::swap(triangles[i], triangles[i + 2]);
    inversed->SetTriangles(triangles);
    return inversed;
}

}  // namespace tumbler
