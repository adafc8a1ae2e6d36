#pragma once
// The world's images (sprites and the particles' soft disc) as layers of one array texture, so that
// sprites of any image share a draw call and read one sampler. A software rasteriser runs every side
// of a branch for every pixel: choosing among several samplers would pay for each of them.
//
// Every layer is the size of the largest image. A smaller image sits in its layer's corner, at every
// level of detail, its last row and column repeated to the layer's edge, and is read with its quad's
// coordinates scaled to the corner: the same texels per pixel, so the same level of detail, the same
// filtering and the same clamping at its edges as a texture of its own. An image over 512 pixels is
// kept from the first of its levels of detail that fits, and an image that finds no layer left draws
// white.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tumbler {

struct FrameStats;
struct QuadTexture;
struct Sprite;

// Where a quad's image lies: its layer and the share of the layer's width and height it covers.
struct TextureLayer {
    int layer = 0;
    float uScale = 1.0f;
    float vScale = 1.0f;
};

class SpriteLayers {
public:
    SpriteLayers();
    ~SpriteLayers();
    SpriteLayers(const SpriteLayers&) = delete;
    SpriteLayers& operator=(const SpriteLayers&) = delete;

    // The layer of what a quad samples, up to date: its sprite (white for none or an empty one) or the
    // soft disc. May grow the array, which makes Texture() a new texture.
    TextureLayer Resolve(const QuadTexture& texture, FrameStats& stats);
    unsigned Texture() const { return texture_; }
    int LayerSide() const { return side_; }
    int LayerCapacity() const { return capacity_; }
    // Frees the layers of sprites that are gone.
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        int layer = 0;
        std::uint32_t version = 0;
        int width = 1, height = 1;
    };
    TextureLayer Get(const std::shared_ptr<Sprite>& sprite, FrameStats& stats);
    TextureLayer Scale(int layer, int width, int height) const;
    int TakeLayer();
    // Makes the array at least side x side and `layers` deep, sending every live image again.
    void Ensure(int side, int layers);
    void Upload(int layer, int width, int height, const std::uint8_t* rgba);

    unsigned texture_ = 0;
    int side_ = 0, capacity_ = 0, used_ = 0, maxLayers_ = 0;
    std::vector<int> free_;
    std::unordered_map<const Sprite*, Entry> entries_;
    std::vector<std::uint8_t> disc_;
    std::vector<std::uint8_t> level_, next_, padded_;  // kept: growing the array re-sends every layer
};

}  // namespace tumbler
