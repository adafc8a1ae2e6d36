#pragma once
// Keeps the background flakes around the descending camera and moves them: a flake the camera has
// left far above (or that a new game's camera jump left far below) is placed again below the camera,
// then every live flake drifts, all in one pass with their parent's placement taken once.

#include <vector>

#include "platform/Component.h"

namespace tumbler {

class Particle;
class SceneNode;

class FlakeField : public Component {
public:
    TUMBLER_CLONABLE(FlakeField)

    std::vector<Particle*> flakes;
    SceneNode* camera = nullptr;  // the game camera rig
    float above = 40.0f;          // how far above the camera a flake may drift before it is re-placed
    float below = 450.0f;         // and how far below

    void Update() override;
};

}  // namespace tumbler
