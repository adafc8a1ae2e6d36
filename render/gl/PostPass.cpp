/*
 * Builds its program on the first Draw, then draws one triangle that reads the given texture
 * through unit 0. Blending is left off afterwards, depth test and depth writes on.
 */
#include "render/gl/PostPass.h"

#include "render/gl/Gl.h"
#include "render/gl/Shaders.h"

namespace tumbler {

PostPass::~PostPass() {
    if (vao_ != 0)
        glDeleteVertexArrays(1, &vao_);
}

bool PostPass::Draw(unsigned texture, int width, int height) {
    if (!tried_) {
        // Set before the build, so a failed one is not repeated every frame; later calls stop at
        // the Valid check.
        tried_ = true;
        if (program_.Build("antialiasing pass", "", shaders::kPostVertex, shaders::kPostFragment, log_)) {
            scene_ = program_.Uniform("u_scene");
            texel_ = program_.Uniform("u_texel");
            taps_ = program_.Uniform("u_taps");
            glGenVertexArrays(1, &vao_);
        }
    }
    if (!program_.Valid())
        return false;
    program_.Use();
    glUniform1i(scene_, 0);
    glUniform1i(taps_, 4);
    glUniform2f(texel_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // This vertex array has no attributes enabled: the vertex shader has no buffer to read its
    // three corners from.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return true;
}

}  // namespace tumbler
