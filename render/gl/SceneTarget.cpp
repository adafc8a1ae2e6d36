/*
 * Owns an off-screen framebuffer for a scene and the texture its picture ends in. Ensure builds
 * one of two forms: multisampled renderbuffers with a second framebuffer around the texture, or,
 * for zero samples, a single framebuffer that draws into the texture itself. Complete then asks
 * the GL about the set, and a frame runs through Bind, the drawing and Resolve before Texture() is
 * read. A zero resolveFbo_ is how the later methods recognise the plain form.
 */
#include "render/gl/SceneTarget.h"

#include <initializer_list>

#include "render/gl/Gl.h"
#include "render/gl/MultisampledBuffers.h"

namespace tumbler {

SceneTarget::~SceneTarget() {
    Release();
}

// Puts every field back to its initial value, so a second call does nothing. samples_ returns to
// -1 because 0 is a real request, the plain form.
void SceneTarget::Release() {
    if (drawFbo_ != 0)
        glDeleteFramebuffers(1, &drawFbo_);
    if (resolveFbo_ != 0)
        glDeleteFramebuffers(1, &resolveFbo_);
    if (colorRb_ != 0)
        glDeleteRenderbuffers(1, &colorRb_);
    if (depthRb_ != 0)
        glDeleteRenderbuffers(1, &depthRb_);
    if (texture_ != 0)
        glDeleteTextures(1, &texture_);
    drawFbo_ = resolveFbo_ = colorRb_ = depthRb_ = texture_ = 0;
    width_ = height_ = 0;
    samples_ = -1;
    checked_ = false;
}

bool SceneTarget::Ensure(int width, int height, int samples) {
    if (width == width_ && height == height_ && samples == samples_ && drawFbo_ != 0)
        return true;
    // Also clears checked_, so Complete asks again about the new set.
    Release();
    if (samples == 0)
        return EnsurePlain(width, height);
    MultisampledBuffers buffers;
    // After a failure the fields stay released: Complete answers false and the next Ensure tries
    // again.
    if (!MakeMultisampledBuffers(width, height, samples, GL_RGB8, buffers))
        return false;
    colorRb_ = buffers.color;
    depthRb_ = buffers.depth;
    drawFbo_ = buffers.framebuffer;

    MakeTexture(width, height);
    // Colour only: Resolve copies no depth, so this framebuffer needs none.
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

bool SceneTarget::Complete() {
    if (drawFbo_ == 0)
        return false;
    // Only a success is remembered here; a refused set was released, and the zero drawFbo_ answers
    // for it.
    if (checked_)
        return true;
    bool ok = true;
    for (unsigned framebuffer : {drawFbo_, resolveFbo_}) {
        // Zero in the plain form, where binding it would test the default framebuffer instead.
        if (framebuffer == 0)
            continue;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok)
        Release();
    checked_ = ok;
    return ok;
}

void SceneTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

void SceneTarget::MakeTexture(int width, int height) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGB8, width, height);
    // Stretched over the frame: linear, so a scaled scene is smooth rather than blocky.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool SceneTarget::EnsurePlain(int width, int height) {
    // No samples to resolve: the scene is drawn straight into the texture.
    MakeTexture(width, height);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
    samples_ = 0;
    return true;
}

void SceneTarget::Resolve(unsigned framebuffer) const {
    // In the plain form the picture is already in the texture.
    if (resolveFbo_ == 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // GL ES resolves samples only between equal rectangles and matching formats, hence GL_RGB8 for
    // both the colour buffer and the texture.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace tumbler
