/*
 * Keeps one GL texture for each live sprite and uploads pixels only when a sprite is new or its
 * version has changed. Quads come in through Resolve, which hands sprites to Get; Get finds,
 * creates or refreshes the entry and falls back to the white texture. Entries are keyed by the
 * sprite's address but hold only a weak pointer, so the cache never keeps a sprite alive, and
 * Sweep frees the textures of those that have died. The constructor, the destructor and the calls
 * that upload or delete all need a current GL context.
 */
#include "render/gl/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Sprite.h"
#include "render/FrameDescription.h"
#include "render/FrameStats.h"
#include "render/GlyphAtlas.h"
#include "render/gl/Gl.h"

namespace tumbler {

namespace {

// Compares the control blocks, not the addresses, so it still gives an answer when the weak
// pointer has expired. That is how Get notices a new sprite allocated at a dead one's address.
bool SameOwner(const std::weak_ptr<const Sprite>& a, const std::shared_ptr<Sprite>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::vector<std::uint8_t> SoftDiscPixels(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
    float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampled at pixel centres, which keeps the disc symmetric: for size 64, x = 0 gives
            // -0.984 and x = 63 gives +0.984.
            float dx = (static_cast<float>(x) + 0.5f - half) / half;
            float dy = (static_cast<float>(y) + 0.5f - half) / half;
            float r = std::sqrt(dx * dx + dy * dy);
            // A solid core with a smooth edge: particles read as round dots, not as blurs.
            float a = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
            // Smoothstep flattens both ends of the ramp. Alpha is full up to r = 0.65 and zero
            // from r = 1; at r = 0.825 both the ramp and the result are 0.5.
            a = a * a * (3.0f - 2.0f * a);
            std::size_t i = static_cast<std::size_t>((y * size + x) * 4);
            // White even where alpha is 0, so filtering and the smaller levels blend no dark
            // colour into the edge.
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<std::uint8_t>(a * 255.0f);
        }
    }
    return px;
}

// dst must be a different vector from src, as it is resized and written while src is still being
// read.
void HalveInto(const std::vector<std::uint8_t>& src, int width, int height, std::vector<std::uint8_t>& dst) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    dst.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    auto at = [&](int x, int y, int c) {
        // The clamp matters once a side is down to 1: halving 4 x 1 asks for row 1 and gets row 0
        // again.
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return static_cast<unsigned>(
            src[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4 + c]);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                               at(2 * x + 1, 2 * y + 1, c);
                dst[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
}

unsigned MakeTexture(int width, int height, const std::uint8_t* rgba, bool mipmaps) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    UpdateTexture(tex, width, height, rgba, mipmaps);
    return tex;
}

// Replaces the whole image under the same texture name, so the size may change and names already
// handed out stay valid. It leaves the texture bound. With mipmaps, rgba must hold width * height
// * 4 bytes, because they are copied.
void UpdateTexture(unsigned texture, int width, int height, const std::uint8_t* rgba, bool mipmaps) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!mipmaps)
        return;
    // The smaller levels are made here rather than by glGenerateMipmap: a software rasteriser compiles a
    // blit shader for that on first use, some 40 ms of the first frame, for a few kilobytes of work.
    std::vector<std::uint8_t> level(
        rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::vector<std::uint8_t> next;
    // The chain has to reach 1 x 1, or GL treats the texture as incomplete under the mipmap
    // filter. A 5 x 3 image goes to 2 x 1, then 1 x 1.
    for (GLint i = 1; width > 1 || height > 1; ++i) {
        HalveInto(level, width, height, next);
        // Halved only after HalveInto, which takes the size of the source level.
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        level.swap(next);
    }
}

TextureCache::TextureCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white, false);
    auto disc = SoftDiscPixels(64);
    disc_ = MakeTexture(64, 64, disc.data(), true);
}

TextureCache::~TextureCache() {
    for (auto& [key, e] : entries_)
        glDeleteTextures(1, &e.texture);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &disc_);
    if (glyphs_ != 0)
        glDeleteTextures(1, &glyphs_);
}

// The sprite case may upload, so it can change the texture binding; the other two cases touch no
// GL state.
unsigned TextureCache::Resolve(const QuadTexture& texture, FrameStats& stats) {
    switch (texture.kind) {
        case QuadTexture::Kind::SoftDisc:
            return disc_;
        case QuadTexture::Kind::Glyphs:
            return 0;  // glyph modes read the atlas on its own unit
        case QuadTexture::Kind::Sprite:
            break;
    }
    // Get takes a reference to a shared pointer, so a quad without one is given this empty pointer
    // and ends up white.
    static const std::shared_ptr<Sprite> kNone;
    return Get(texture.sprite != nullptr ? *texture.sprite : kNone, stats);
}

void TextureCache::LoadGlyphs(const GlyphAtlas& atlas) {
    if (!atlas.Loaded())
        return;
    // The name is made once and reused, so a reload keeps the value of Glyphs(). An atlas that
    // isn't loaded leaves the earlier texture in place.
    if (glyphs_ == 0)
        glGenTextures(1, &glyphs_);
    glBindTexture(GL_TEXTURE_2D, glyphs_);
    // One byte per pixel: under GL's default alignment of 4, a width that is no multiple of 4
    // would be read with skewed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

unsigned TextureCache::Get(const std::shared_ptr<Sprite>& sprite, FrameStats& stats) {
    // Too few pixels also gives white, since the upload would otherwise read past the end of the
    // vector.
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->pixels.size() < static_cast<std::size_t>(sprite->width * sprite->height)) {
        return white_;
    }
    auto it = entries_.find(sprite.get());
    // Same address but another owner: the old sprite died before a Sweep and its memory was
    // reused. Versions alone could match by chance and show the old picture.
    if (it != entries_.end() && !SameOwner(it->second.sprite, sprite)) {
        glDeleteTextures(1, &it->second.texture);
        entries_.erase(it);
        it = entries_.end();
    }
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(sprite->pixels.data());
    // Counts the full-size level only, 16384 for a 64 x 64 sprite; the smaller levels are left
    // out.
    std::int64_t bytes = static_cast<std::int64_t>(sprite->width) * sprite->height * 4;
    if (it == entries_.end()) {
        Entry e{sprite, MakeTexture(sprite->width, sprite->height, rgba, true), sprite->version};
        stats.uploadedBytes += bytes;
        return entries_.emplace(sprite.get(), e).first->second.texture;
    }
    // Any difference counts, not just a higher number.
    if (it->second.version != sprite->version) {
        UpdateTexture(it->second.texture, sprite->width, sprite->height, rgba, true);
        it->second.version = sprite->version;
        stats.uploadedBytes += bytes;
    }
    return it->second.texture;
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired()) {
            glDeleteTextures(1, &it->second.texture);
            // erase returns the next entry, so the iterator moves on only in the other branch.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tumbler
