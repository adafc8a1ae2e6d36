#pragma once
// Glyphs of one font baked once into a signed-distance atlas, so text stays sharp at every size and
// pixel density from a single texture (and a blurred read of the same distances gives its shadow).
// Covers printable ASCII and Latin-1; anything else draws as '?'.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tumbler {

class Log;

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
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Reads the font file and bakes the atlas; false (with a log line) when the file is unusable.
    bool Load(const std::string& fontPath, Log& log);
    bool Loaded() const { return texture_ != 0; }
    unsigned Texture() const { return texture_; }

    const Glyph& Find(char32_t codepoint) const;
    // Extra advance between two glyphs, in ems.
    float Kerning(char32_t a, char32_t b) const;
    // Vertical metrics in ems: ascent above the baseline, descent below (positive), line advance.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineHeight() const { return lineHeight_; }

private:
    static constexpr char32_t kFirst = 32;
    static constexpr char32_t kLast = 255;

    std::vector<unsigned char> fontData_;
    std::vector<unsigned char> fontInfo_;  // stbtt_fontinfo, kept opaque to keep stb out of the header
    std::vector<Glyph> glyphs_;
    std::vector<float> kerning_;  // ASCII pairs, precomputed: kerning lookups run per glyph per frame
    float ascent_ = 0.8f, descent_ = 0.2f, lineHeight_ = 1.2f;
    unsigned texture_ = 0;
};

// Decodes one UTF-8 code point at text[i] and advances i; malformed bytes give U+FFFD.
char32_t NextCodepoint(const std::string_view& text, std::size_t& i);

}  // namespace tumbler
