/*
 * Copies a glyph bake into lookup tables, answers per-character queries from them and splits UTF-8
 * text into code points. Until a Load succeeds, Find gives an invisible glyph and Kerning gives
 * zero. What NextCodepoint returns can go straight into both lookups, whatever its value.
 */
#include "render/GlyphAtlas.h"

#include <string_view>

#include "platform/Log.h"
#include "render/BakedAtlas.h"

namespace tumbler {

namespace {

constexpr char32_t kKerningPairs = 128;

}  // namespace

// The caller keeps i below text.size(); the first byte is read unchecked.
char32_t NextCodepoint(const std::string_view& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // Keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and the loop makes (3 << 6)
    // | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call starts at it.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

bool GlyphAtlas::Load(const GlyphBake& bake, Log& log) {
    // Checked before any member changes, so a refused bake leaves the earlier glyphs in place.
    if (bake.glyphs.empty() || bake.width <= 0 || bake.height <= 0 ||
        bake.pixels.size() != static_cast<std::size_t>(bake.width) * static_cast<std::size_t>(bake.height)) {
        log.Write("Renderer: the glyph atlas holds no glyphs; text will not be drawn");
        return false;
    }
    first_ = bake.first;
    glyphs_ = bake.glyphs;
    ascent_ = bake.ascent;
    descent_ = bake.descent;
    lineHeight_ = bake.lineHeight;
    kerning_.assign(kKerningPairs * kKerningPairs, 0.0f);
    for (const GlyphBake::Kern& k : bake.kerning) {
        if (k.a < kKerningPairs && k.b < kKerningPairs)
            kerning_[k.a * kKerningPairs + k.b] = k.ems;
    }
    width_ = bake.width;
    height_ = bake.height;
    pixels_ = bake.pixels;
    return true;
}

bool GlyphAtlas::LoadCompiled(Log& log) {
    GlyphBake bake;
    DecodeAtlas(CompiledAtlas(), bake);
    return Load(bake, log);
}

const GlyphAtlas::Glyph& GlyphAtlas::Find(char32_t codepoint) const {
    static const Glyph kNone{};
    if (glyphs_.empty())
        return kNone;
    if (codepoint < first_ || codepoint - first_ >= glyphs_.size())
        codepoint = '?';
    // The bake may not cover '?' either.
    if (codepoint < first_ || codepoint - first_ >= glyphs_.size())
        return kNone;
    return glyphs_[codepoint - first_];
}

float GlyphAtlas::Kerning(char32_t a, char32_t b) const {
    if (a >= kKerningPairs || b >= kKerningPairs || kerning_.empty())
        return 0.0f;
    return kerning_[a * kKerningPairs + b];
}

}  // namespace tumbler
