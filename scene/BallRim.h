#pragma once
// The ball's dark rim (an inside-out shell around the sphere, which squashes with it) keeps the size
// of the ball's white glow: whole while the ball is whole, gone when it has burst, growing back as it
// assembles. The glow's scale is the ball's own measure of that (1.2 whole, 0 burst).

#include "platform/Component.h"

namespace tumbler {

class SceneNode;

class BallRim : public Component {
public:
    TUMBLER_CLONABLE(BallRim)

    SceneNode* glow = nullptr;

    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;
};

}  // namespace tumbler
