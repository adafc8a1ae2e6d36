#pragma once
// Glyphs of one font baked into a signed-distance atlas, so text stays sharp at every size and pixel
// density from a single texture (and a blurred read of the same distances gives its shadow). The
// build bakes them (render/BakedAtlas.h); this holds them for layout, and their pixels for a backend to
// upload. Covers what was baked (printable
// ASCII: the game's texts use nothing else); anything else draws as '?'.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tumbler {

class Log;
struct GlyphBake;

class GlyphAtlas {
public:
    struct Glyph {
        // Atlas coordinates, 0..1.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        // The quad relative to the pen on the baseline, in ems (multiply by the font size), y down.
        float left = 0, top = 0, right = 0, bottom = 0;
        float advance = 0;  // ems
        bool visible = false;
    };

    GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Takes the baked glyphs; false (with a log line) when the bake holds none.
    bool Load(const GlyphBake& bake, Log& log);
    // The atlas compiled into the renderer.
    bool LoadCompiled(Log& log);
    bool Loaded() const { return !glyphs_.empty(); }
    // The distance field, one byte a pixel, top row first.
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    const Glyph& Find(char32_t codepoint) const;
    // Extra advance between two glyphs, in ems.
    float Kerning(char32_t a, char32_t b) const;
    // Vertical metrics in ems: ascent above the baseline, descent below (positive), line advance.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineHeight() const { return lineHeight_; }

private:
    char32_t first_ = 0;
    std::vector<Glyph> glyphs_;
    std::vector<float> kerning_;  // ASCII pairs, precomputed: kerning lookups run per glyph per frame
    float ascent_ = 0.8f, descent_ = 0.2f, lineHeight_ = 1.2f;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// Decodes one UTF-8 code point at text[i] and advances i; malformed bytes give U+FFFD.
char32_t NextCodepoint(const std::string_view& text, std::size_t& i);

}  // namespace tumbler
