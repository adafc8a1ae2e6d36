/*
 * Turns a label's styled runs into positioned glyph quads in three stages. Collect flattens the
 * runs into one list of measured items, BreakLines cuts that list into index ranges, and Layout
 * places each range by the label's alignment and emits the visible glyphs. The ranges point into
 * the item list, so the stages must run in this order, and each Layout call overwrites the
 * previous result.
 */
#include "render/TextLayout.h"

#include <algorithm>

#include "render/GlyphAtlas.h"

namespace tumbler {

void TextLayout::Collect(const TextLabel& label, Vec2 pixelScale, const GlyphAtlas& atlas) {
    items_.clear();
    // Kept across runs, so a pair of letters is still kerned where the style changes between them.
    char32_t previous = 0;
    for (const TextRun& run : label.Runs()) {
        std::string_view text = label.RunText(run);
        float size = label.RunSize(run) * pixelScale.y;
        float sizeX = label.RunSize(run) * pixelScale.x;
        ColorF color = label.RunColor(run);
        for (std::size_t i = 0; i < text.size();) {
            // Moves i past the character it decodes; the loop has no step of its own.
            char32_t cp = NextCodepoint(text, i);
            if (cp == '\r')
                continue;
            if (cp == '\n') {
                // A feed marks the item before it. When there is none, or it already ends a line,
                // a zero-width blank is added to give the empty line its height: "a\n\nb" makes
                // three lines, while the feed in "a\n" adds none.
                if (!items_.empty() && !items_.back().breakAfter) {
                    items_.back().breakAfter = true;
                } else {
                    items_.push_back({' ', 0.0f, size, sizeX, color, true, true});
                }
                previous = 0;
                continue;
            }
            float advance = (atlas.Find(cp).advance + atlas.Kerning(previous, cp)) * sizeX;
            items_.push_back({cp, advance, size, sizeX, color, false, cp == ' '});
            previous = cp;
        }
    }
}

void TextLayout::BreakLines(float maxWidth, bool wrap) {
    lines_.clear();
    const std::size_t n = items_.size();
    std::size_t start = 0;
    while (start < n) {
        float width = 0.0f;
        std::size_t lastSpace = n;
        std::size_t lineEnd = n, next = n;
        for (std::size_t k = start; k < n; ++k) {
            const Item& it = items_[k];
            // Breaks only when a visible item overflows and the line has a space to break at. With
            // a width of 100 and items 25 wide, "ab cd" reaches 125 at the d, so the line ends
            // before the space and the next starts at c. A word without a space runs over the
            // edge, and spaces themselves never force a break.
            if (wrap && !it.space && k > start && width + it.advance > maxWidth && lastSpace < n) {
                lineEnd = lastSpace;  // the space the line breaks at is dropped
                next = lastSpace + 1;
                break;
            }
            if (it.space)
                lastSpace = k;
            width += it.advance;
            if (it.breakAfter) {
                lineEnd = next = k + 1;
                break;
            }
        }
        Line line{start, lineEnd - start, 0.0f, 0.0f};
        for (std::size_t k = start; k < lineEnd; ++k) {
            line.width += items_[k].advance;
            line.size = std::max(line.size, items_[k].size);
        }
        // Happens when the line opens with a space and the word after it does not fit: the break
        // drops that space and leaves no items, so its size stands in for the height.
        if (line.count == 0 && start < n)
            line.size = items_[start].size;
        // Trailing spaces do not count towards the alignment.
        for (std::size_t k = lineEnd; k-- > start && items_[k].space;)
            line.width -= items_[k].advance;
        lines_.push_back(line);
        start = next;
    }
}

void TextLayout::Layout(const TextLabel& label, const PixelRect& rect, Vec2 pixelScale,
                        const GlyphAtlas& atlas) {
    placed_.clear();
    // What Bounds() reports when there is no atlas or no text: an empty box at the rectangle's
    // corner.
    bounds_ = {rect.x, rect.y, 0.0f, 0.0f};
    if (!atlas.Loaded())
        return;
    Collect(label, pixelScale, atlas);
    if (items_.empty())
        return;
    BreakLines(rect.width, label.wordWrap);

    const float lineFactor = atlas.LineHeight();
    float total = 0.0f;
    for (const Line& l : lines_)
        total += l.size * lineFactor;
    // The block's first line is placed by its ascent and the last by its descent, so a single line is
    // centred on its letters rather than on its line gap.
    float gap = lines_.empty() ? 0.0f : lines_.front().size * (lineFactor - atlas.Ascent() - atlas.Descent());
    // For one line of size 20 with line height 1.2, ascent 0.9 and descent 0.2, the gap is 2 and
    // the total falls from 24 to 22.
    total -= gap;

    // Column and row count halves of the free space: 0 puts the text at the left or top, 1 in the
    // middle, 2 at the right or bottom.
    int column = 0, row = 0;
    switch (label.alignment) {
        case TextAlignment::TopLeft:
            column = 0;
            row = 0;
            break;
        case TextAlignment::Top:
            column = 1;
            row = 0;
            break;
        case TextAlignment::TopRight:
            column = 2;
            row = 0;
            break;
        case TextAlignment::Left:
            column = 0;
            row = 1;
            break;
        case TextAlignment::Center:
            column = 1;
            row = 1;
            break;
        case TextAlignment::Right:
            column = 2;
            row = 1;
            break;
        case TextAlignment::BottomLeft:
            column = 0;
            row = 2;
            break;
        case TextAlignment::Bottom:
            column = 1;
            row = 2;
            break;
        case TextAlignment::BottomRight:
            column = 2;
            row = 2;
            break;
    }
    // A block 40 high in a rectangle 100 high starts 0, 30 or 60 below its top. Text larger than
    // the rectangle makes the free space negative and spills evenly when centred.
    float top = rect.y + (rect.height - total) * 0.5f * static_cast<float>(row);
    float minX = rect.Right(), maxX = rect.x;
    float lineTop = top;
    for (const Line& line : lines_) {
        // The line's largest size sets the baseline, and runs of different sizes all stand on it.
        float baseline = lineTop + line.size * atlas.Ascent();
        float pen = rect.x + (rect.width - line.width) * 0.5f * static_cast<float>(column);
        minX = std::min(minX, pen);
        maxX = std::max(maxX, pen + line.width);
        for (std::size_t k = line.first; k < line.first + line.count; ++k) {
            const Item& it = items_[k];
            const GlyphAtlas::Glyph& g = atlas.Find(it.codepoint);
            if (g.visible && !it.space) {
                placed_.push_back({pen + g.left * it.sizeX, baseline + g.top * it.size,
                                   pen + g.right * it.sizeX, baseline + g.bottom * it.size, g.u0, g.v0, g.u1,
                                   g.v1, it.color, it.size});
            }
            // Spaces and invisible glyphs emit no quad but still move the pen.
            pen += it.advance;
        }
        lineTop += line.size * lineFactor;
    }
    bounds_ = {minX, top, std::max(0.0f, maxX - minX), total};
}

}  // namespace tumbler
