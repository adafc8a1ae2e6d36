#pragma once
// Lays the scene's picture (a texture) over the bound framebuffer with its silhouettes smoothed by a
// fast approximate antialiasing pass: what a software rasteriser can afford where 4x multisampling
// would shade and resolve four samples a pixel. Built on first use, so a frame that never asks for it
// compiles nothing.

#include "render/gl/ShaderProgram.h"

namespace tumbler {

class Log;

class PostPass {
public:
    explicit PostPass(Log& log) : log_(log) {}
    ~PostPass();
    PostPass(const PostPass&) = delete;
    PostPass& operator=(const PostPass&) = delete;

    // Draws over the whole viewport, which is width x height pixels of the texture; false when the
    // program cannot be built (the log says why).
    bool Draw(unsigned texture, int width, int height);

private:
    Log& log_;
    ShaderProgram program_;
    int scene_ = -1, texel_ = -1, taps_ = -1;
    unsigned vao_ = 0;
    bool tried_ = false;
};

}  // namespace tumbler
