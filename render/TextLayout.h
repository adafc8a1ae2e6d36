#pragma once
// Lays a label's runs out in its rectangle: line feeds, optional word wrap at spaces, the nine
// alignments, each run at its own size and colour. The result is a list of glyph quads in pixels,
// kept between frames so laying text out allocates nothing once the longest text has been seen.

#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/Vector.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/TextLabel.h"

namespace tumbler {

class GlyphAtlas;

struct PlacedGlyph {
    float x0, y0, x1, y1;  // pixels, y down
    float u0, v0, u1, v1;
    ColorF color;
    float sizePixels;
};

class TextLayout {
public:
    // pixelScale: pixels per layout unit of the label's element, per axis.
    void Layout(const TextLabel& label, const PixelRect& rect, Vec2 pixelScale, const GlyphAtlas& atlas);
    const std::vector<PlacedGlyph>& Glyphs() const { return placed_; }
    // The laid-out text's extent, for tests and for hit boxes.
    PixelRect Bounds() const { return bounds_; }

private:
    struct Item {
        char32_t codepoint;
        float advance;  // pixels, kerning included
        float size;     // pixels per em (vertical)
        float sizeX;    // pixels per em (horizontal)
        ColorF color;
        bool breakAfter;  // a line ends after this item
        bool space;
    };
    struct Line {
        std::size_t first, count;
        float width, size;
    };
    void Collect(const TextLabel& label, Vec2 pixelScale, const GlyphAtlas& atlas);
    void BreakLines(float maxWidth, bool wrap);

    std::vector<Item> items_;
    std::vector<Line> lines_;
    std::vector<PlacedGlyph> placed_;
    PixelRect bounds_{};
};

}  // namespace tumbler
