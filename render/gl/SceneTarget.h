#pragma once
// Where the 3D scene is drawn when it is drawn at a render scale of its own: a multisampled colour and
// depth buffer of the scaled size, resolved into a texture that the user interface's pass lays over
// the whole frame before it draws itself at the frame's full size. Opaque (RGB): laid over the frame,
// it replaces what is under it.

namespace tumbler {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Keeps the buffers when the size and samples are unchanged; false when the size is beyond the
    // GL's. New buffers are not asked about yet: the GL answers only once it has caught up with every
    // command before the question, which a frame that has just sent work (Renderer::Warm) must not
    // wait for.
    bool Ensure(int width, int height, int samples);
    // Whether the GL takes the buffers, asked once for each new set; false lets them go.
    bool Complete();
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Bind() const;
    // Resolves the samples into Texture() and binds `framebuffer` again.
    void Resolve(unsigned framebuffer) const;
    unsigned Texture() const { return texture_; }

private:
    void Release();
    bool EnsurePlain(int width, int height);
    // The texture the scene ends in, at the frame's share of its size.
    void MakeTexture(int width, int height);

    unsigned drawFbo_ = 0, resolveFbo_ = 0, colorRb_ = 0, depthRb_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1;
    bool checked_ = false;
};

}  // namespace tumbler
