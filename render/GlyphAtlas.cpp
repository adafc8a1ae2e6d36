#include "render/GlyphAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "render/Gl.h"

namespace tumbler {

namespace {

constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;
constexpr float kBakePixels = 56.0f;  // pixels per em the distances are baked at
constexpr int kPadding = 8;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / kPadding;
constexpr char32_t kKerningPairs = 128;

}  // namespace

char32_t NextCodepoint(const std::string_view& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_ != 0)
        glDeleteTextures(1, &texture_);
}

bool GlyphAtlas::Load(const std::string& fontPath, Log& log) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        log.Write("Renderer: cannot read the font '" + fontPath + "'; text will not be drawn");
        return false;
    }
    fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fontInfo_.assign(sizeof(stbtt_fontinfo), 0);
    auto* info = reinterpret_cast<stbtt_fontinfo*>(fontInfo_.data());
    if (stbtt_InitFont(info, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0)) == 0) {
        log.Write("Renderer: '" + fontPath + "' is not a TrueType font; text will not be drawn");
        fontData_.clear();
        return false;
    }
    // Font sizes are em sizes, as in most engines and in CSS.
    float scale = stbtt_ScaleForMappingEmToPixels(info, kBakePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    float emPerUnit = scale / kBakePixels;
    ascent_ = static_cast<float>(ascent) * emPerUnit;
    descent_ = static_cast<float>(-descent) * emPerUnit;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * emPerUnit;
    float emPerPixel = 1.0f / kBakePixels;

    struct Baked {
        unsigned char* pixels;
        int w, h, xoff, yoff;
    };
    std::vector<Baked> baked;
    std::vector<stbrp_rect> rects;
    for (char32_t cp = kFirst; cp <= kLast; ++cp) {
        Baked b{nullptr, 0, 0, 0, 0};
        if (cp >= 127 && cp < 160) {
            baked.push_back(b);
            continue;
        }
        b.pixels = stbtt_GetCodepointSDF(info, scale, static_cast<int>(cp), kPadding, kOnEdge, kDistanceScale,
                                         &b.w, &b.h, &b.xoff, &b.yoff);
        baked.push_back(b);
        stbrp_rect r{};
        r.id = static_cast<int>(cp - kFirst);
        r.w = b.w + 1;
        r.h = b.h + 1;
        if (b.pixels != nullptr)
            rects.push_back(r);
    }
    std::vector<stbrp_node> nodes(kAtlasWidth);
    stbrp_context ctx;
    stbrp_init_target(&ctx, kAtlasWidth, kAtlasHeight, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));

    std::vector<unsigned char> atlas(static_cast<std::size_t>(kAtlasWidth * kAtlasHeight), 0);
    glyphs_.assign(kLast - kFirst + 1, Glyph{});
    const float toU = 1.0f / static_cast<float>(kAtlasWidth);
    const float toV = 1.0f / static_cast<float>(kAtlasHeight);
    int unpacked = 0;
    for (const stbrp_rect& r : rects) {
        if (r.was_packed == 0) {
            ++unpacked;
            continue;
        }
        const Baked& b = baked[static_cast<std::size_t>(r.id)];
        for (int y = 0; y < b.h; ++y) {
            std::copy_n(b.pixels + y * b.w, b.w, atlas.data() + (r.y + y) * kAtlasWidth + r.x);
        }
        Glyph& g = glyphs_[static_cast<std::size_t>(r.id)];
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
    if (unpacked > 0)
        log.Write("Renderer: " + std::to_string(unpacked) + " glyphs did not fit the atlas");
    for (char32_t cp = kFirst; cp <= kLast; ++cp) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &advance, &bearing);
        glyphs_[cp - kFirst].advance = static_cast<float>(advance) * scale * emPerPixel;
    }
    for (Baked& b : baked) {
        if (b.pixels != nullptr)
            stbtt_FreeSDF(b.pixels, nullptr);
    }
    kerning_.assign(kKerningPairs * kKerningPairs, 0.0f);
    for (char32_t a = kFirst; a < kKerningPairs; ++a) {
        for (char32_t c = kFirst; c < kKerningPairs; ++c) {
            int k = stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(c));
            kerning_[a * kKerningPairs + c] = static_cast<float>(k) * scale * emPerPixel;
        }
    }

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, kAtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Find(char32_t codepoint) const {
    static const Glyph kNone{};
    if (glyphs_.empty())
        return kNone;
    if (codepoint < kFirst || codepoint > kLast)
        codepoint = '?';
    return glyphs_[codepoint - kFirst];
}

float GlyphAtlas::Kerning(char32_t a, char32_t b) const {
    if (a >= kKerningPairs || b >= kKerningPairs || kerning_.empty())
        return 0.0f;
    return kerning_[a * kKerningPairs + b];
}

}  // namespace tumbler
