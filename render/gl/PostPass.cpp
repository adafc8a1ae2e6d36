#include "render/gl/PostPass.h"

#include "render/gl/Gl.h"
#include "render/gl/Shaders.h"

namespace tumbler {

PostPass::~PostPass() {
    if (vao_ != 0)
        glDeleteVertexArrays(1, &vao_);
}

bool PostPass::Draw(unsigned texture, int width, int height, int& calls) {
    calls = 0;
    if (!tried_) {
        tried_ = true;
        if (program_.Build("antialiasing pass", "", shaders::kPostVertex, shaders::kPostFragment, log_)) {
            scene_ = program_.Uniform("u_scene");
            texel_ = program_.Uniform("u_texel");
            glGenVertexArrays(1, &vao_);
            // Without the marking program the full pass simply covers every pixel.
            if (marker_.Build("antialiasing edges", "#define MARK_EDGES\n", shaders::kPostVertex,
                              shaders::kPostFragment, log_))
                markerScene_ = marker_.Uniform("u_scene");
        }
    }
    if (!program_.Valid())
        return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    const bool marked = marker_.Valid() && depthBits > 0;
    if (marked) {
        // Every pixel as it is; the depth says which ones are on an edge (1) and which are done (0).
        marker_.Use();
        glUniform1i(markerScene_, 0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++calls;
        // The full pass sits at depth one half: in front of the marked pixels, behind the rest.
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    program_.Use();
    glUniform1i(scene_, 0);
    glUniform2f(texel_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    if (marked) {
        // What follows (the overlay) expects the depth as cleared.
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    return true;
}

}  // namespace tumbler
