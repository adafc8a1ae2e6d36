#pragma once
// Marks a four-cornered face in the geometric toolkit; the builder takes quads as corner lists, so
// the record carries nothing.

namespace tumbler {

struct MeshQuad {};

}  // namespace tumbler
