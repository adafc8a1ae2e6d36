/*
 * Gives a colour and a depth renderbuffer the same size and sample count and attaches both to a
 * new framebuffer. The new framebuffer and the depth renderbuffer are still bound on return.
 */
#include "render/gl/MultisampledBuffers.h"

#include <algorithm>

namespace tumbler {

bool MakeMultisampledBuffers(int width, int height, int samples, GLenum colorFormat, MultisampledBuffers& out,
                             bool* complete) {
    GLint maxSize = 0, maxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Checked before anything is generated, so a false return leaves out and complete untouched
    // and there is nothing to delete.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
        return false;
    // With a driver limit of 4, asking for 8 gives 4 and asking for -1 gives 0.
    out.samples = std::clamp(samples, 0, static_cast<int>(maxSamples));

    glGenRenderbuffers(1, &out.color);
    glBindRenderbuffer(GL_RENDERBUFFER, out.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, out.samples, colorFormat, width, height);
    glGenRenderbuffers(1, &out.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, out.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, out.samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &out.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, out.depth);
    if (complete != nullptr)
        *complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return true;
}

}  // namespace tumbler
