#pragma once
// The world's alpha-blended quads: sprite displays (the ball's shadow and glow, splats) sorted by
// their sorting order and then from far to near, then every particle emitter's particles as quads
// facing the camera. All of it goes through one quad batch: a draw call per change of texture.

#include <vector>

#include "render/QuadBatch.h"

namespace tumbler {

class Log;
class ParticleEmitter;
class SpriteDisplay;
class TextureCache;
struct FrameStats;
struct ViewState;

class SpritePass {
public:
    explicit SpritePass(Log& log);

    void Begin();
    void AddSprite(SpriteDisplay& sprite) { sprites_.push_back(&sprite); }
    void AddEmitter(ParticleEmitter& emitter) { emitters_.push_back(&emitter); }
    void Draw(const ViewState& view, TextureCache& textures, FrameStats& stats);

private:
    struct Sorted {
        SpriteDisplay* sprite;
        float depth;
        int index;  // scene order, the last key, so equal sprites never swap from frame to frame
    };
    QuadBatch batch_;
    std::vector<SpriteDisplay*> sprites_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<Sorted> sorted_;
};

}  // namespace tumbler
