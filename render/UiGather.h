#pragma once
// The user interface over the 3D picture, as quads for a backend: every live canvas in draw order,
// each element's images (colour, sprite, horizontal, vertical and radial fill) and text labels (glyphs
// from the atlas, with a soft shadow for legibility over bright backdrops). Laid out in the screen's
// pixels, as the canvases see the screen, and stretched onto the target: a capture at three times the
// size draws the same layout three times as large, sharp, because glyphs are distance fields.

#include <vector>

#include "platform/ui/PixelRect.h"
#include "render/FrameDescription.h"
#include "render/TextLayout.h"

namespace tumbler {

class GlyphAtlas;
class Image;
struct Sprite;
class TextLabel;
class World;

struct UiStyle {
    bool textShadow = true;
    // Deep enough for white text on the palest backdrop (cream, pale sky) to stand off it.
    ColorF shadowColor{0.06f, 0.03f, 0.14f, 0.42f};
    float shadowOffset = 0.05f;  // of the font size, down
    // A dark rim around every glyph: white text reads on the palest backdrop, not only on its shadow.
    bool textOutline = true;
    ColorF outlineColor{0.06f, 0.03f, 0.14f, 0.8f};
    // How a control that is not interactable dims its image (as engines' default button tint does).
    ColorF disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
};

class UiGather {
public:
    // Appends the frame's user-interface quads, in draw order, to out.uiQuads.
    void Gather(World& world, const GlyphAtlas& atlas, FrameDescription& out);
    UiStyle& Style() { return style_; }

private:
    void AddImage(const Image& image, const PixelRect& rect, ColorF tint);
    void AddRadial(const PixelRect& rect, float amount, ColorF color, const QuadTexture& texture);
    // A picture of nine pieces: corners kept, edges and middle stretched.
    void AddNineSlice(const Sprite& sprite, int border, const PixelRect& rect, ColorF color,
                      const QuadTexture& texture);
    void AddText(const TextLabel& label, const PixelRect& rect, Vec2 pixelScale, const GlyphAtlas& atlas);
    void Add(const Quad::Corner (&corners)[4], ColorF color, const QuadTexture& texture, Quad::Mode mode);

    FrameDescription* out_ = nullptr;
    TextLayout layout_;
    UiStyle style_;
};

}  // namespace tumbler
