/*
 * Turns the canvases' images and labels into textured quads appended to the frame's list, where
 * the order of appending is the order of painting. Gather walks each canvas, works out an
 * element's pixel rectangle and tint, and passes its components to AddImage or AddText. Those cut
 * the shape into pieces, and every piece ends in Add, which writes through out_. That pointer is
 * set for the length of one Gather call, so the Add methods must run inside it. Text goes through
 * the one shared layout_, whose glyphs are read before the next label is laid out.
 */
#include "render/UiGather.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiTraversal.h"
#include "render/GlyphAtlas.h"

namespace tumbler {

namespace {

// Alpha is multiplied along with the colour, so a tint can fade as well as darken: an image of
// alpha 0.8 under a tint of alpha 0.5 comes out at 0.4.
ColorF Multiply(ColorF a, ColorF b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Quad::Corner At(float x, float y, float u, float v) {
    return {{x, y, 0.0f}, {u, v}};
}

// The point where a ray from the rectangle's centre, at angle a clockwise from straight up, leaves it.
Vec2 EdgePoint(const PixelRect& r, float a) {
    // The y axis points down, so straight up is -cos. The ray meets a vertical side after tx and a
    // horizontal one after ty, and the nearer hit is the edge. In a 200 by 100 rectangle an angle
    // of 90 degrees gives tx = 100 and the middle of the right side. A ray nearly parallel to a
    // pair of sides gets a huge distance instead of a division by almost zero, so the other pair
    // wins.
    float dx = std::sin(a), dy = -std::cos(a);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    Vec2 c = r.Center();
    return {c.x + dx * t, c.y + dy * t};
}

constexpr QuadTexture kGlyphs{QuadTexture::Kind::Glyphs, nullptr};

}  // namespace

// The single place where quads enter the frame. out_ must be set, and each quad is alpha blended,
// so a later one covers an earlier one.
void UiGather::Add(const Quad::Corner (&corners)[4], ColorF color, const QuadTexture& texture,
                   Quad::Mode mode) {
    Quad q;
    std::copy(std::begin(corners), std::end(corners), q.corners);
    q.color = color;
    q.texture = texture;
    q.mode = mode;
    q.blend = Material::Blend::Alpha;
    out_->uiQuads.push_back(q);
}

void UiGather::AddRadial(const PixelRect& r, float amount, ColorF color, const QuadTexture& texture) {
    // Cut at the rectangle's corners, so each piece is a triangle with a straight outer edge.
    const float full = 2.0f * kPi;
    // The angle from straight up to the top right corner; the other three corners follow by
    // symmetry. A square gives 45 degrees, hence breaks at 0, 45, 135, 225, 315 and 360. With
    // amount 0.5 the sweep ends at 180, which makes three pieces: 0 to 45, 45 to 135 and 135 to
    // 180.
    float corner = std::atan2(r.width, r.height);
    float breaks[6] = {0.0f, corner, kPi - corner, kPi + corner, full - corner, full};
    float end = amount * full;
    Vec2 c = r.Center();
    // Texture coordinates come from the position in the whole rectangle, so the sweep uncovers a
    // fixed picture instead of bending it.
    auto uv = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
    for (int i = 0; i < 5; ++i) {
        float a0 = breaks[i];
        if (a0 >= end)
            break;
        float a1 = std::min(breaks[i + 1], end);
        Vec2 p0 = EdgePoint(r, a0), p1 = EdgePoint(r, a1);
        Vec2 t0 = uv(p0), t1 = uv(p1), tc = uv(c);
        // A triangle sent as a quad: the last corner is repeated, so the quad's second half has no
        // area.
        Quad::Corner q[4] = {At(c.x, c.y, tc.x, tc.y), At(p0.x, p0.y, t0.x, t0.y), At(p1.x, p1.y, t1.x, t1.y),
                             At(p1.x, p1.y, t1.x, t1.y)};
        Add(q, color, texture, Quad::Mode::Image);
    }
}

void UiGather::AddNineSlice(const Sprite& sprite, int border, const PixelRect& r, ColorF color,
                            const QuadTexture& texture) {
    // The border is given in sprite pixels and scaled by height alone, which keeps the corners'
    // proportions on wide rectangles. A sprite 64 high with border 16 in a rectangle 32 high has
    // scale 0.5 and corners of 8 pixels. The limit of half the width and half the height keeps
    // opposite corners from overlapping.
    const float scale = r.height / static_cast<float>(sprite.height);
    const float b = std::min({static_cast<float>(border) * scale, r.width * 0.5f, r.height * 0.5f});
    const float bu = static_cast<float>(border) / static_cast<float>(sprite.width);
    const float bv = static_cast<float>(border) / static_cast<float>(sprite.height);
    const float xs[4] = {r.x, r.x + b, r.Right() - b, r.Right()};
    const float ys[4] = {r.y, r.y + b, r.Bottom() - b, r.Bottom()};
    const float us[4] = {0.0f, bu, 1.0f - bu, 1.0f};
    const float vs[4] = {0.0f, bv, 1.0f - bv, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Once the border has shrunk to half a side, the middle column or row has no extent
            // and is left out.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row])
                continue;
            Quad::Corner q[4] = {At(xs[col], ys[row], us[col], vs[row]),
                                 At(xs[col + 1], ys[row], us[col + 1], vs[row]),
                                 At(xs[col + 1], ys[row + 1], us[col + 1], vs[row + 1]),
                                 At(xs[col], ys[row + 1], us[col], vs[row + 1])};
            Add(q, color, texture, Quad::Mode::Image);
        }
    }
}

void UiGather::AddImage(const Image& image, const PixelRect& rect, ColorF tint) {
    ColorF color = Multiply(image.color, tint);
    if (color.a <= 0.0f || image.FillAmount() <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f)
        return;
    // The quad holds a pointer to the image's own sprite member, so the image must stay alive and
    // in place until the quads have been drawn.
    const QuadTexture texture{QuadTexture::Kind::Sprite, &image.sprite};
    // Radial is tested first, so a radial image ignores its slice border.
    if (image.fillMethod == FillMethod::Radial) {
        AddRadial(rect, image.FillAmount(), color, texture);
        return;
    }
    // Slicing needs a full image. A partly filled one with a border falls through to the plain
    // quad below, cut and without kept corners.
    if (image.sliceBorder > 0 && image.sprite != nullptr && image.sprite->height > 0 &&
        image.FillAmount() >= 1.0f) {
        AddNineSlice(*image.sprite, image.sliceBorder, rect, color, texture);
        return;
    }
    PixelRect f = FilledRect(rect, image.fillMethod, image.FillAmount());
    // The filled part shows the matching part of the picture, cropped and not squeezed: if it
    // covers the left 50 of 200 pixels, u runs from 0 to 0.25. The divisions rely on the check for
    // empty rectangles above.
    float u0 = (f.x - rect.x) / rect.width, u1 = (f.Right() - rect.x) / rect.width;
    float v0 = (f.y - rect.y) / rect.height, v1 = (f.Bottom() - rect.y) / rect.height;
    Quad::Corner q[4] = {At(f.x, f.y, u0, v0), At(f.Right(), f.y, u1, v0), At(f.Right(), f.Bottom(), u1, v1),
                         At(f.x, f.Bottom(), u0, v1)};
    Add(q, color, texture, Quad::Mode::Image);
}

void UiGather::AddText(const TextLabel& label, const PixelRect& rect, Vec2 pixelScale,
                       const GlyphAtlas& atlas) {
    if (label.color.a <= 0.0f || label.DisplayText().empty())
        return;
    layout_.Layout(label, rect, pixelScale, atlas);
    const auto& glyphs = layout_.Glyphs();
    // Shadows, rims and faces go in three separate passes over the label, so that the shadow or
    // rim of one glyph can't cover the face of its neighbour.
    if (style_.textShadow) {
        for (const PlacedGlyph& g : glyphs) {
            // The offset follows the glyph's own size: at 40 pixels and the default 0.05 the
            // shadow falls 2 pixels lower. Its alpha is scaled by the glyph's, so fading text
            // takes its shadow along.
            float dy = g.sizePixels * style_.shadowOffset;
            ColorF c = style_.shadowColor;
            c.a *= g.color.a;
            Quad::Corner q[4] = {At(g.x0, g.y0 + dy, g.u0, g.v0), At(g.x1, g.y0 + dy, g.u1, g.v0),
                                 At(g.x1, g.y1 + dy, g.u1, g.v1), At(g.x0, g.y1 + dy, g.u0, g.v1)};
            Add(q, c, kGlyphs, Quad::Mode::GlyphShadow);
        }
    }
    if (style_.textOutline) {
        for (const PlacedGlyph& g : glyphs) {
            ColorF c = style_.outlineColor;
            c.a *= g.color.a;
            Quad::Corner q[4] = {At(g.x0, g.y0, g.u0, g.v0), At(g.x1, g.y0, g.u1, g.v0),
                                 At(g.x1, g.y1, g.u1, g.v1), At(g.x0, g.y1, g.u0, g.v1)};
            Add(q, c, kGlyphs, Quad::Mode::GlyphOutline);
        }
    }
    for (const PlacedGlyph& g : glyphs) {
        Quad::Corner q[4] = {At(g.x0, g.y0, g.u0, g.v0), At(g.x1, g.y0, g.u1, g.v0),
                             At(g.x1, g.y1, g.u1, g.v1), At(g.x0, g.y1, g.u0, g.v1)};
        Add(q, g.color, kGlyphs, Quad::Mode::Glyph);
    }
    // Counts a glyph once, however many quads its shadow and rim added.
    out_->glyphsDrawn += static_cast<int>(glyphs.size());
}

void UiGather::Gather(World& world, const GlyphAtlas& atlas, FrameDescription& out) {
    if (!world.HasService<CanvasRegistry>())
        return;
    out_ = &out;
    for (Canvas* canvas : world.Service<CanvasRegistry>().InDrawOrder()) {
        ForEachElementInDrawOrder(*canvas, [&](SceneNode& node, const UiFrame& frame) {
            PixelRect rect = canvas->ToPixels(frame);
            ColorF tint = ColorF::White();
            // The control is looked up on the same node as the image, so a disabled control
            // doesn't dim images on its child nodes. AddText isn't given the tint, so labels keep
            // their colours.
            if (const UiControl* control = node.GetComponent<UiControl>();
                control != nullptr && !control->interactable) {
                tint = style_.disabledTint;
            }
            for (const auto& component : node.Components()) {
                if (!component->IsActiveAndEnabled())
                    continue;
                // Neither kind has a subclass: the exact type tells them apart without a cast's search.
                const Component& shown = *component;  // typeid of a call's result draws clang's warning
                const std::type_info& type = typeid(shown);
                if (type == typeid(Image)) {
                    AddImage(static_cast<const Image&>(*component), rect, tint);
                } else if (type == typeid(TextLabel)) {
                    AddText(static_cast<const TextLabel&>(*component), rect, canvas->PixelScale(frame),
                            atlas);
                }
            }
        });
    }
    // Cleared so that no pointer to the caller's frame outlives the call.
    out_ = nullptr;
}

}  // namespace tumbler
