#pragma once
// The glyph atlas the build baked from the game's font (tools/bake_atlas), compiled into the
// renderer. Its distances are stored as residuals of a prediction from the pixels left of and above
// each one: smooth distance fields leave residuals near zero, which a download's compression nearly
// removes, and undoing the prediction at start takes a fraction of a millisecond.

#include "render/GlyphBake.h"

namespace tumbler {

struct BakedAtlas {
    int width, height;
    const unsigned char* residuals;  // width x height, each stored as residual ^ kResidualBias
    char32_t first;
    int glyphCount;
    const GlyphAtlas::Glyph* glyphs;
    int kernCount;
    const GlyphBake::Kern* kerning;
    float ascent, descent, lineHeight;
};

// The residuals are stored with their top bit flipped: a zero residual (most of the atlas) becomes 128,
// so the array has no runs of zeros for the wasm optimiser to split into hundreds of little data
// segments, each with its own header and each a break in what the download's compression sees.
inline constexpr unsigned char kResidualBias = 0x80;

// Defined by the source that the build step writes.
const BakedAtlas& CompiledAtlas();

// The compiled atlas with its pixels restored.
void DecodeAtlas(const BakedAtlas& baked, GlyphBake& out);

// The prediction both ways: each pixel from its left, upper and upper-left neighbours as a plane
// through them (exact wherever the distance field is flat, which is nearly everywhere); `out` holds
// width x height bytes.
void PredictResiduals(const unsigned char* pixels, int width, int height, unsigned char* out);
void RestorePixels(const unsigned char* residuals, int width, int height, unsigned char* out);

}  // namespace tumbler
