#pragma once
// What the last rendered frame cost the GPU side: for the benchmark, the tests and the log.

#include <cstdint>

namespace tumbler {

struct FrameStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int meshesDrawn = 0;  // mesh displays that passed culling
    int meshesCulled = 0;
    std::int64_t uploadedBytes = 0;  // vertex, index and texture data sent this frame
    int colorUploads = 0;            // meshes whose colours alone were re-sent
    int spritesDrawn = 0;
    int particlesDrawn = 0;
    int glyphsDrawn = 0;
};

}  // namespace tumbler
