/*
 * Packs images into the layers of one array texture and answers each quad with a layer and the
 * share of it that the image covers. Resolve creates the array on first use, then points at the
 * built-in disc or looks the sprite up by its address, uploading when it is new or its version has
 * changed. A need for more room goes through Ensure, which replaces the texture, so Texture() and
 * the shares are settled only after the last Resolve of a batch. Sweep hands the layers of dead
 * sprites back for TakeLayer to reuse.
 */
#include "render/gl/SpriteLayers.h"

#include <algorithm>

#include "platform/Sprite.h"
#include "render/FrameDescription.h"
#include "render/FrameStats.h"
#include "render/gl/Gl.h"
#include "render/gl/TextureCache.h"

namespace tumbler {

namespace {

// Two layers hold the renderer's own images; sprites take the rest.
constexpr int kWhiteLayer = 0;
constexpr int kDiscLayer = 1;
constexpr int kDiscSize = 64;
constexpr int kFirstCapacity = 8;
// Every layer is as large as the largest image: a larger image is kept from the first of its levels
// of detail that fits, rather than making every layer that large.
constexpr int kLargestSide = 512;
constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};

// Compares ownership rather than addresses, which works even when the weak pointer has expired.
bool SameOwner(const std::weak_ptr<const Sprite>& a, const std::shared_ptr<Sprite>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// The size an image is kept at: halved, as its levels of detail are, until it fits.
void Fit(int& width, int& height) {
    // A 2048 x 3 image becomes 1024 x 1 and then 512 x 1: neither side drops below one pixel.
    // Upload halves by the same steps, and the two must agree or the shares would not match the
    // stored pixels.
    while (std::max(width, height) > kLargestSide) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}

// 300 gives 512, while 64 stays 64.
int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

const std::uint8_t* Pixels(const Sprite& sprite) {
    return reinterpret_cast<const std::uint8_t*>(sprite.pixels.data());
}

}  // namespace

// The disc's pixels are kept for the object's lifetime because each new array needs them again.
SpriteLayers::SpriteLayers() : disc_(SoftDiscPixels(kDiscSize)) {}

SpriteLayers::~SpriteLayers() {
    if (texture_ != 0)
        glDeleteTextures(1, &texture_);
}

// Takes the image's full size and fits it first: 1024 x 256 is kept at 512 x 128, so in a layer of
// side 512 the shares are 1 and 0.25. They depend on side_ and change when the array grows.
TextureLayer SpriteLayers::Scale(int layer, int width, int height) const {
    Fit(width, height);
    const auto side = static_cast<float>(side_);
    return {layer, static_cast<float>(width) / side, static_cast<float>(height) / side};
}

TextureLayer SpriteLayers::Resolve(const QuadTexture& texture, FrameStats& stats) {
    // The first call makes a 64 x 64 array of eight layers; later calls return at once, as neither
    // measure ever shrinks.
    Ensure(kDiscSize, kFirstCapacity);
    if (texture.kind == QuadTexture::Kind::SoftDisc)
        return Scale(kDiscLayer, kDiscSize, kDiscSize);
    static const std::shared_ptr<Sprite> kNone;
    return Get(
        texture.kind == QuadTexture::Kind::Sprite && texture.sprite != nullptr ? *texture.sprite : kNone,
        stats);
}

TextureLayer SpriteLayers::Get(const std::shared_ptr<Sprite>& sprite, FrameStats& stats) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->pixels.size() < static_cast<std::size_t>(sprite->width * sprite->height)) {
        return Scale(kWhiteLayer, 1, 1);
    }
    auto it = entries_.find(sprite.get());
    // A new sprite can be allocated at the address of one that died before a Sweep. Without this
    // test it could match the old version number and show the dead sprite's image.
    if (it != entries_.end() && !SameOwner(it->second.sprite, sprite)) {
        free_.push_back(it->second.layer);
        entries_.erase(it);
        it = entries_.end();
    }
    const int width = sprite->width, height = sprite->height;
    if (it != entries_.end() && it->second.version == sprite->version)
        return Scale(it->second.layer, it->second.width, it->second.height);

    // Counts the image's full size, before fitting; the smaller levels and what Ensure sends again
    // are left out.
    stats.uploadedBytes += static_cast<std::int64_t>(width) * height * 4;
    int fitWidth = width, fitHeight = height;
    Fit(fitWidth, fitHeight);
    if (std::max(fitWidth, fitHeight) > side_)
        Ensure(std::max(fitWidth, fitHeight), capacity_);
    if (it == entries_.end()) {
        const int layer = TakeLayer();
        // Nothing is recorded for a sprite without a layer, so its next Resolve tries again and
        // succeeds once a Sweep has freed one.
        if (layer < 0)
            return Scale(kWhiteLayer, 1, 1);
        it = entries_.emplace(sprite.get(), Entry{sprite, layer, sprite->version, width, height}).first;
    } else {
        it->second.version = sprite->version;
        it->second.width = width;
        it->second.height = height;
    }
    Upload(it->second.layer, width, height, Pixels(*sprite));
    return Scale(it->second.layer, width, height);
}

int SpriteLayers::TakeLayer() {
    if (!free_.empty()) {
        const int layer = free_.back();
        free_.pop_back();
        return layer;
    }
    // Two layers are the renderer's own, so with eight the seventh sprite finds used_ at 8 and
    // doubles the array to 16, up to the GL's limit.
    if (used_ == capacity_) {
        if (capacity_ >= maxLayers_)
            return -1;
        Ensure(side_, std::min(capacity_ * 2, maxLayers_));
    }
    return used_++;
}

// Storage made by glTexStorage3D cannot be resized, so growing means a new texture with all its
// contents lost.
void SpriteLayers::Ensure(int side, int layers) {
    if (texture_ != 0 && side <= side_ && layers <= capacity_)
        return;
    if (texture_ == 0) {
        used_ = kDiscLayer + 1;
        GLint most = 0;
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &most);
        maxLayers_ = std::max(kFirstCapacity, static_cast<int>(most));
    }
    // Each measure keeps its larger value, so a call for more layers does not shrink the side. A
    // power of two halves evenly down to 1.
    side_ = std::max(side_, PowerOfTwoAtLeast(side));
    capacity_ = std::max(capacity_, layers);
    if (texture_ != 0)
        glDeleteTextures(1, &texture_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    GLsizei levels = 1;
    // A side of 64 gives seven levels, 64 down to 1, the same count that Upload's loop fills.
    for (int s = side_; s > 1; s /= 2)
        ++levels;
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, side_, side_, capacity_);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Upload(kWhiteLayer, 1, 1, kWhite);
    Upload(kDiscLayer, kDiscSize, kDiscSize, disc_.data());
    // A sprite that is gone keeps its layer until the sweep; nothing reads it.
    for (auto& [key, e] : entries_) {
        if (auto sprite = e.sprite.lock())
            Upload(e.layer, e.width, e.height, Pixels(*sprite));
    }
}

// Takes the image's full size and works on a copy, leaving the caller's pixels alone. A 16 x 4
// image in a layer of side 64 fills corners of 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1, and the last
// two levels repeat that single pixel. The whole layer is written even for a tiny image.
void SpriteLayers::Upload(int layer, int width, int height, const std::uint8_t* rgba) {
    // Each level is the image's own level (as a texture of its own would have it) in the layer's corner,
    // its last row and column repeated outwards: what clamping to the image's edge reads. Past the
    // image's smallest level the smallest is repeated, as a texture of its own stops there.
    level_.assign(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    while (std::max(width, height) > kLargestSide) {
        HalveInto(level_, width, height, next_);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        level_.swap(next_);
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLint i = 0, side = side_; side >= 1; ++i, side /= 2) {
        const auto s = static_cast<std::size_t>(side);
        padded_.resize(s * s * 4);
        for (std::size_t y = 0; y < s; ++y) {
            // Rows past the image read its last one, and columns likewise below.
            const std::size_t sy = std::min(y, static_cast<std::size_t>(height - 1));
            for (std::size_t x = 0; x < s; ++x) {
                const std::size_t sx = std::min(x, static_cast<std::size_t>(width - 1));
                std::copy_n(&level_[(sy * static_cast<std::size_t>(width) + sx) * 4], 4,
                            &padded_[(y * s + x) * 4]);
            }
        }
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, i, 0, 0, layer, side, side, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        padded_.data());
        if (width > 1 || height > 1) {
            HalveInto(level_, width, height, next_);
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
            // Swapping reuses both buffers' memory from level to level.
            level_.swap(next_);
        }
    }
}

// Layers go to the free list but the array keeps its size. Erasing yields the next iterator, so
// only the other branch advances.
void SpriteLayers::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired()) {
            free_.push_back(it->second.layer);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tumbler
