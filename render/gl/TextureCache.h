#pragma once
// GPU copies of the procedural sprites, re-sent when a sprite's version moves, released once the
// sprite is gone. Also the renderer's own small textures: white, and a soft disc for particles.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tumbler {

class GlyphAtlas;
struct FrameStats;
struct QuadTexture;
struct Sprite;

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture, up to date; the white texture for a missing or empty sprite.
    unsigned Get(const std::shared_ptr<Sprite>& sprite, FrameStats& stats);
    // What a described quad samples: its sprite, the soft disc or the glyph atlas.
    unsigned Resolve(const QuadTexture& texture, FrameStats& stats);
    // Sends the atlas's distance field (one channel) up; later calls replace it.
    void LoadGlyphs(const GlyphAtlas& atlas);
    unsigned Glyphs() const { return glyphs_; }
    unsigned White() const { return white_; }
    unsigned SoftDisc() const { return disc_; }
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        unsigned texture = 0;
        std::uint32_t version = 0;
    };
    std::unordered_map<const Sprite*, Entry> entries_;
    unsigned white_ = 0;
    unsigned disc_ = 0;
    unsigned glyphs_ = 0;
};

// Makes an RGBA8 texture with linear filtering and mipmaps from top-row-first pixels.
unsigned MakeTexture(int width, int height, const std::uint8_t* rgba, bool mipmaps);
void UpdateTexture(unsigned texture, int width, int height, const std::uint8_t* rgba, bool mipmaps);
// The particles' soft disc, size x size RGBA.
std::vector<std::uint8_t> SoftDiscPixels(int size);
// The next smaller level of a mipmap chain: each pixel the mean of the 2 x 2 it covers (an edge row or
// column of an odd size is read twice), rounded to nearest.
void HalveInto(const std::vector<std::uint8_t>& src, int width, int height, std::vector<std::uint8_t>& dst);

}  // namespace tumbler
