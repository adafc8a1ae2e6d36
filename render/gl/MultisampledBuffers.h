#pragma once
// The drawing half of an offscreen target: multisampled colour and depth renderbuffers behind one
// framebuffer. The capture target and the scene's own target each add their resolve on top.

#include "render/gl/Gl.h"

namespace tumbler {

struct MultisampledBuffers {
    GLuint color = 0;
    GLuint depth = 0;
    GLuint framebuffer = 0;
    int samples = 0;  // what was made: the asked count, within what the driver offers
};

// False when the size is beyond what the driver draws; otherwise the buffers are made (and the
// framebuffer bound) and complete, when given, says whether the driver takes them (a question the GL
// answers only once it has caught up with every command before it). The caller deletes them.
bool MakeMultisampledBuffers(int width, int height, int samples, GLenum colorFormat, MultisampledBuffers& out,
                             bool* complete = nullptr);

}  // namespace tumbler
