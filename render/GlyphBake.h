#pragma once
// Bakes a font's glyphs into a signed-distance atlas. The build runs it once (tools/bake_atlas) and
// compiles the result into the renderer (render/BakedAtlas.h), so no page or window spends its start
// on distance fields; tests run it to check that the compiled atlas is the font's.

#include <string>
#include <vector>

#include "render/GlyphAtlas.h"

namespace tumbler {

struct GlyphBake {
    struct Kern {
        char32_t a, b;
        float ems;
    };
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // width x height distances, top row first
    char32_t first = 0;                 // the code point of glyphs[0]; the rest follow one by one
    std::vector<GlyphAtlas::Glyph> glyphs;
    std::vector<Kern> kerning;  // only the pairs that kern
    float ascent = 0, descent = 0, lineHeight = 0;
};

// The glyphs first..last of the font file; false, with the reason in `error`, when the file cannot be
// read, is no TrueType font, or its glyphs do not fit the atlas.
bool BakeGlyphs(const std::string& fontPath, char32_t first, char32_t last, GlyphBake& out,
                std::string& error);

}  // namespace tumbler
