#pragma once
// Turns a world, as its scene graph stands after a step, into a frame description: one walk over the
// active nodes finds the cameras, mesh displays, sprites and particle emitters; the main camera's
// view then culls the world's meshes, stretches the backdrop to the screen, orders the sprites and
// faces the particles to the camera; the canvases give the user interface's quads and text. Needs no
// GL context, so the tests see exactly what a backend would be asked to draw.

#include <vector>

#include "render/FrameDescription.h"
#include "render/UiGather.h"

namespace tumbler {

class Camera;
class Component;
class GlyphAtlas;
class MeshDisplay;
class ParticleEmitter;
class SceneNode;
class SpriteDisplay;
class World;

class FrameGather {
public:
    FrameGather();

    // width x height: the target's pixels (the camera's aspect). `frame` numbers the view.
    void Gather(World& world, int width, int height, std::int64_t frame, const GlyphAtlas& atlas,
                FrameDescription& out);
    // The camera the last frame was seen through, or none.
    const Camera* LastCamera() const { return camera_; }
    UiStyle& Style() { return ui_.Style(); }

private:
    void Walk(SceneNode& node);
    void Classify(Component& component);
    const Camera* MainCamera() const;
    void AddMeshes(FrameDescription& out) const;
    void AddSprites(FrameDescription& out);
    void AddParticles(FrameDescription& out) const;

    std::vector<const Camera*> cameras_;
    std::vector<MeshDisplay*> meshes_;
    std::vector<SpriteDisplay*> sprites_;
    std::vector<ParticleEmitter*> emitters_;
    struct Sorted {
        SpriteDisplay* sprite;
        float depth;
        int index;  // scene order, the last key, so equal sprites never swap from frame to frame
    };
    std::vector<Sorted> sorted_;
    UiGather ui_;
    const Camera* camera_ = nullptr;
    int backgroundLayer_ = -1, overlayLayer_ = -1;
};

}  // namespace tumbler
