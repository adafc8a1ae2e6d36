#pragma once
// The user interface over the 3D picture: every live canvas in draw order, each element's images
// (colour, sprite, horizontal, vertical and radial fill) and text labels (glyphs from the atlas, with
// a soft shadow for legibility over bright backdrops). Laid out in the screen's pixels, as the
// canvases see the screen, and stretched onto the target: a capture at three times the size draws the
// same layout three times as large, sharp, because glyphs are distance fields.

#include <vector>

#include "platform/ui/PixelRect.h"
#include "render/QuadBatch.h"
#include "render/TextLayout.h"

namespace tumbler {

class GlyphAtlas;
class Image;
class Log;
class Screen;
class TextLabel;
class TextureCache;
class World;
struct FrameStats;
struct Sprite;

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

class UiPass {
public:
    explicit UiPass(Log& log);

    // `underlay`: a texture laid over the whole screen first (the 3D scene drawn at its own scale), or 0.
    void Draw(World& world, const GlyphAtlas& atlas, TextureCache& textures, FrameStats& stats,
              unsigned underlay = 0);
    UiStyle& Style() { return style_; }

private:
    void AddImage(const Image& image, const PixelRect& rect, ColorF tint, TextureCache& textures,
                  FrameStats& stats);
    void AddRadial(const PixelRect& rect, float amount, ColorF color, unsigned texture);
    // A picture of nine pieces: corners kept, edges and middle stretched.
    void AddNineSlice(const Sprite& sprite, int border, const PixelRect& rect, ColorF color, unsigned texture);
    void AddText(const TextLabel& label, const PixelRect& rect, Vec2 pixelScale, const GlyphAtlas& atlas,
                 FrameStats& stats);

    void Flush(const Screen& screen, const GlyphAtlas& atlas, FrameStats& stats);

    QuadBatch batch_;
    TextLayout layout_;
    UiStyle style_;
};

}  // namespace tumbler
