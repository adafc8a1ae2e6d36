/*
 * Converts atlas pixels to prediction residuals and back, and unpacks a baked atlas into a
 * GlyphBake. Both directions share Predict and visit pixels row by row from the top left, so each
 * prediction sees the same neighbours.
 */
#include "render/BakedAtlas.h"

#include <algorithm>

namespace tumbler {

namespace {

// Rows above the first and columns left of the first count as zero (far outside every glyph).
inline int Predict(const unsigned char* p, int width, int x, int y) {
    int a = x > 0 ? p[y * width + x - 1] : 0;
    int b = y > 0 ? p[(y - 1) * width + x] : 0;
    int c = x > 0 && y > 0 ? p[(y - 1) * width + x - 1] : 0;
    // Neighbours 100 and 110 with 105 at the corner predict 105; 250, 250 and 200 would give 300,
    // held to 255.
    return std::clamp(a + b - c, 0, 255);
}

}  // namespace

void PredictResiduals(const unsigned char* pixels, int width, int height, unsigned char* out) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int i = y * width + x;
            // Differences wrap modulo 256 and lose nothing: pixel 10 predicted as 12 stores 254,
            // and 254 + 12 = 266 wraps back to 10.
            out[i] = static_cast<unsigned char>((pixels[i] - Predict(pixels, width, x, y)) & 0xFF);
        }
    }
}

void RestorePixels(const unsigned char* residuals, int width, int height, unsigned char* out) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int i = y * width + x;
            // Predict reads out, not residuals, so the left and upper pixels must be restored
            // before this one.
            out[i] = static_cast<unsigned char>((residuals[i] + Predict(out, width, x, y)) & 0xFF);
        }
    }
}

void DecodeAtlas(const BakedAtlas& baked, GlyphBake& out) {
    out.width = baked.width;
    out.height = baked.height;
    const std::size_t count = static_cast<std::size_t>(baked.width) * static_cast<std::size_t>(baked.height);
    out.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        out.pixels[i] = static_cast<unsigned char>(baked.residuals[i] ^ kResidualBias);
    // In place: each pixel's prediction reads only pixels already restored.
    RestorePixels(out.pixels.data(), baked.width, baked.height, out.pixels.data());
    out.first = baked.first;
    out.glyphs.assign(baked.glyphs, baked.glyphs + baked.glyphCount);
    out.kerning.assign(baked.kerning, baked.kerning + baked.kernCount);
    out.ascent = baked.ascent;
    out.descent = baked.descent;
    out.lineHeight = baked.lineHeight;
}

}  // namespace tumbler
