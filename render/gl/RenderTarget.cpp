/*
 * Drawing goes into one framebuffer and reading comes from a second, single-sampled one, because
 * glReadPixels cannot read multisampled storage. A caller runs Create, then Bind, draws, and ends
 * with ReadBack or Finish. Create, ReadBack and Finish leave framebuffer 0 bound, so Bind is
 * needed again before more drawing.
 */
#include "render/gl/RenderTarget.h"

#include <cstring>

#include "render/gl/Gl.h"
#include "render/gl/MultisampledBuffers.h"

namespace tumbler {

void ReadFramebuffer(int width, int height, std::vector<std::uint8_t>& rgba) {
    auto rowBytes = static_cast<std::size_t>(width) * 4;
    rgba.resize(rowBytes * static_cast<std::size_t>(height));
    // Rows are packed without padding, matching rowBytes; the setting stays in the context
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom; images start at the top.
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2 stays
    // put.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    // The picture is opaque; blending may leave stray alpha in a target that has it.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
}

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    if (drawFbo_ != 0)
        glDeleteFramebuffers(1, &drawFbo_);
    if (resolveFbo_ != 0)
        glDeleteFramebuffers(1, &resolveFbo_);
    unsigned rbs[] = {colorRb_, depthRb_, resolveRb_};
    for (unsigned rb : rbs) {
        if (rb != 0)
            glDeleteRenderbuffers(1, &rb);
    }
    // Zeroed names make a second Release harmless: Create calls it first, and the destructor calls
    // it again.
    drawFbo_ = resolveFbo_ = colorRb_ = depthRb_ = resolveRb_ = 0;
    width_ = height_ = samples_ = 0;
}

bool RenderTarget::Create(int width, int height, int samples) {
    Release();
    MultisampledBuffers buffers;
    bool ok = false;
    if (!MakeMultisampledBuffers(width, height, samples, GL_RGBA8, buffers, &ok))
        return false;
    // Ownership is taken before the next steps, so the Release on failure frees these too.
    colorRb_ = buffers.color;
    depthRb_ = buffers.depth;
    drawFbo_ = buffers.framebuffer;
    // The count the buffers report replaces the requested one, and Finish chooses its path by it.
    samples = buffers.samples;

    glGenRenderbuffers(1, &resolveRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveRb_);
    // Same format and size as the colour buffer, as a multisample resolve in GLES3 requires.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb_);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

void RenderTarget::Finish() {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    } else {
        // Nothing to resolve: the picture is already plain.
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    }
    // The value is discarded; reading into client memory makes the call wait for the drawing.
    std::uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::ReadBack(std::vector<std::uint8_t>& rgba) {
    // With zero samples this blit is a plain copy, so both cases share one path.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    ReadFramebuffer(width_, height_, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace tumbler
