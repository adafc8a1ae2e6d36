#pragma once
// One frame as the renderer's backend sees it: plain data, gathered from the world without a GL
// context (render/FrameGather.h) and consumed by a backend (render/gl/) that knows nothing of scene
// nodes. Every draw item carries its own blend mode, so a backend sorts or batches on it alone.
//
// The vectors are kept between frames: gathering into the same description allocates nothing once
// the busiest frame has been seen.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "platform/Mat4.h"
#include "platform/Material.h"
#include "platform/Vector.h"
#include "render/ViewState.h"

namespace tumbler {

class Mesh;
struct Sprite;

// Where a mesh display's layer puts it: behind everything, in the world, or over the user interface.
enum class LayerClass : std::uint8_t { Background, World, Overlay };

// A mesh display that passed culling, in scene order.
struct MeshDraw {
    const std::shared_ptr<Mesh>* mesh = nullptr;  // the display's own pointer, valid for the frame
    Mat4 model;
    ColorF color = ColorF::White();
    float depth = 0.0f;  // along the camera's line of sight, for world meshes
    Material::Shading shading = Material::Shading::Unlit;
    Material::Blend blend = Material::Blend::Opaque;
    LayerClass layer = LayerClass::World;
    bool depthWrite = true;
};

// What a quad samples. Glyph quads read the glyph atlas whatever their texture says.
struct QuadTexture {
    enum class Kind : std::uint8_t { Sprite, SoftDisc, Glyphs };
    Kind kind = Kind::Sprite;
    const std::shared_ptr<Sprite>* sprite = nullptr;  // for Sprite: none, or an empty one, is white
};

struct Quad {
    enum class Mode : std::uint8_t { Image = 0, Glyph = 1, GlyphShadow = 2, GlyphOutline = 3 };
    struct Corner {
        Vec3 position;
        Vec2 uv;
    };
    Corner corners[4];  // in order around the quad, any winding
    ColorF color = ColorF::White();
    QuadTexture texture;
    Mode mode = Mode::Image;
    Material::Blend blend = Material::Blend::Alpha;
};

struct FrameDescription {
    // The main camera's view; without a camera only the user interface is drawn.
    bool hasCamera = false;
    ViewState view;
    // What the screen starts as: the backdrop's bottom colour when there is a backdrop (fog then fades
    // far geometry into it), else the camera's clear colour or black.
    ColorF clearColor = ColorF::Black();
    bool hasBackdrop = false;
    std::vector<MeshDraw> meshes;  // every layer; the fade is an overlay mesh
    std::vector<Quad> worldQuads;  // sprites (sorted) then particles, depth-tested in world space
    std::vector<Quad> uiQuads;     // images and text runs laid out in the screen's pixels, in draw order
    int screenWidth = 1, screenHeight = 1;  // the pixels the user interface is laid out in
    // Counts for the frame's statistics.
    int meshesCulled = 0;
    int spritesDrawn = 0;
    int particlesDrawn = 0;
    int glyphsDrawn = 0;

    void Clear();
};

inline void FrameDescription::Clear() {
    hasCamera = false;
    view = {};
    clearColor = ColorF::Black();
    hasBackdrop = false;
    meshes.clear();
    worldQuads.clear();
    uiQuads.clear();
    meshesCulled = spritesDrawn = particlesDrawn = glyphsDrawn = 0;
}

}  // namespace tumbler
