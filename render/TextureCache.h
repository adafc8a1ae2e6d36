#pragma once
// GPU copies of the procedural sprites, re-sent when a sprite's version moves, released once the
// sprite is gone. Also the renderer's own small textures: white, and a soft disc for particles.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tumbler {

struct Sprite;
struct FrameStats;

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture, up to date; the white texture for a missing or empty sprite.
    unsigned Get(const std::shared_ptr<Sprite>& sprite, FrameStats& stats);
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
};

// Makes an RGBA8 texture with linear filtering and mipmaps from top-row-first pixels.
unsigned MakeTexture(int width, int height, const std::uint8_t* rgba, bool mipmaps);
void UpdateTexture(unsigned texture, int width, int height, const std::uint8_t* rgba, bool mipmaps);

}  // namespace tumbler
