#include "render/GlyphBake.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tumbler {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kMaxHeight = 2048;
// Pixels per em the distances are baked at: sharp from small to large text, and small enough to ship
// (the atlas is most of what the text costs a download).
constexpr float kBakePixels = 32.0f;
constexpr int kPadding = 5;  // 0.16 em of distances around each glyph, which the text's shadow reads
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / kPadding;
// The outline is baked this many pixels outside the font's own, so the text is drawn a weight heavier
// than the face's boldest (a display weight for the points); the advances grow by as much on each side.
constexpr float kEmbolden = 1.0f;
constexpr unsigned char kBakedOnEdge = static_cast<unsigned char>(kOnEdge + kEmbolden * kDistanceScale);

struct Baked {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, xoff = 0, yoff = 0;
};

// The size test also keeps the four-byte tag read inside the data.
bool HasFontSignature(const std::vector<unsigned char>& data) {
    if (data.size() < 12)
        return false;
    std::string tag(data.begin(), data.begin() + 4);
    // The explicit length keeps the zero bytes, which would otherwise end the literal at once.
    return tag == std::string("\0\1\0\0", 4) || tag == "true" || tag == "OTTO" || tag == "ttcf";
}

}  // namespace

bool BakeGlyphs(const std::string& fontPath, char32_t first, char32_t last, GlyphBake& out,
                std::string& error) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        error = "cannot read the font '" + fontPath + "'";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info{};
    // stb reads a font's tables unchecked: anything without a font's signature is refused before it.
    if (!HasFontSignature(data) ||
        stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
        error = "'" + fontPath + "' is not a TrueType font";
        return false;
    }
    // Font sizes are em sizes, as in most engines and in CSS.
    float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float emPerUnit = scale / kBakePixels;
    const float emPerPixel = 1.0f / kBakePixels;
    out.ascent = static_cast<float>(ascent) * emPerUnit;
    out.descent = static_cast<float>(-descent) * emPerUnit;
    out.lineHeight = static_cast<float>(ascent - descent + gap) * emPerUnit;
    out.first = first;

    const std::size_t count = last >= first ? last - first + 1 : 0;
    std::vector<Baked> baked(count);
    std::vector<stbrp_rect> rects;
    for (std::size_t i = 0; i < count; ++i) {
        Baked& b = baked[i];
        b.pixels = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(first + i), kPadding, kBakedOnEdge,
                                         kDistanceScale, &b.w, &b.h, &b.xoff, &b.yoff);
        if (b.pixels == nullptr)
            continue;
        stbrp_rect r{};
        r.id = static_cast<int>(i);
        r.w = b.w + 1;
        r.h = b.h + 1;
        rects.push_back(r);
    }
    std::vector<stbrp_node> nodes(kAtlasWidth);
    stbrp_context ctx;
    stbrp_init_target(&ctx, kAtlasWidth, kMaxHeight, nodes.data(), static_cast<int>(nodes.size()));
    bool packed = stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) != 0;
    // As tall as the glyphs reach, and no taller: the atlas ships with the game.
    int height = 1;
    for (const stbrp_rect& r : rects)
        height = std::max(height, r.y + r.h);

    out.width = kAtlasWidth;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height), 0);
    out.glyphs.assign(count, GlyphAtlas::Glyph{});
    const float toU = 1.0f / static_cast<float>(kAtlasWidth);
    const float toV = 1.0f / static_cast<float>(height);
    for (const stbrp_rect& r : rects) {
        if (r.was_packed == 0)
            continue;
        const Baked& b = baked[static_cast<std::size_t>(r.id)];
        for (int y = 0; y < b.h; ++y)
            std::copy_n(b.pixels + y * b.w, b.w, out.pixels.data() + (r.y + y) * kAtlasWidth + r.x);
        GlyphAtlas::Glyph& g = out.glyphs[static_cast<std::size_t>(r.id)];
        g.u0 = static_cast<float>(r.x) * toU;
        g.v0 = static_cast<float>(r.y) * toV;
        g.u1 = static_cast<float>(r.x + b.w) * toU;
        g.v1 = static_cast<float>(r.y + b.h) * toV;
        g.left = static_cast<float>(b.xoff) * emPerPixel;
        g.top = static_cast<float>(b.yoff) * emPerPixel;
        g.right = static_cast<float>(b.xoff + b.w) * emPerPixel;
        g.bottom = static_cast<float>(b.yoff + b.h) * emPerPixel;
        g.visible = true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(first + i), &advance, &bearing);
        out.glyphs[i].advance = (static_cast<float>(advance) * scale + 2.0f * kEmbolden) * emPerPixel;
        if (baked[i].pixels != nullptr)
            stbtt_FreeSDF(baked[i].pixels, nullptr);
    }
    out.kerning.clear();
    for (char32_t a = first; a <= last; ++a) {
        for (char32_t c = first; c <= last; ++c) {
            int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(c));
            if (k != 0)
                out.kerning.push_back({a, c, static_cast<float>(k) * scale * emPerPixel});
        }
    }
    if (!packed) {
        error = "the glyphs of '" + fontPath + "' do not fit an atlas of " + std::to_string(kAtlasWidth) +
                "x" + std::to_string(kMaxHeight);
        return false;
    }
    return true;
}

}  // namespace tumbler
