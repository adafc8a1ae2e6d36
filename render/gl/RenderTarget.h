#pragma once
// An offscreen framebuffer: multisampled colour and depth to draw into, resolved into a plain colour
// buffer that can be read back. Used for captures (at a multiple of the screen size), for tests and
// for the benchmark; the window itself is drawn into the host's default framebuffer.

#include <cstdint>
#include <vector>

namespace tumbler {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Sizes beyond the GL's limits, or a failed framebuffer, return false and leave no target.
    bool Create(int width, int height, int samples);
    bool Valid() const { return drawFbo_ != 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }

    void Bind() const;
    // Resolves the samples and reads the picture back, top row first, RGBA.
    void ReadBack(std::vector<std::uint8_t>& rgba);
    // Resolves the samples and waits until the picture is complete (a one-pixel read), as a frame's
    // end does; for timing.
    void Finish();

private:
    void Release();

    unsigned drawFbo_ = 0, resolveFbo_ = 0;
    unsigned colorRb_ = 0, depthRb_ = 0, resolveRb_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

// Reads the bound framebuffer's pixels, top row first, RGBA.
void ReadFramebuffer(int width, int height, std::vector<std::uint8_t>& rgba);

}  // namespace tumbler
