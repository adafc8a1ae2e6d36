#pragma once
// The ball's trail: one tapered streak from the ball back along the way it came over the last 0.15 s,
// long while it smashes, short at the top of a bounce and gone while it rests or has burst.
// The ball only moves up and down, so the streak is a single camera-facing quad turned to stand
// vertically on the screen; it keeps a short history of the ball's heights and allocates nothing.

#include <array>

#include "platform/Component.h"

namespace tumbler {

class SceneNode;
class SpriteDisplay;

class BallTrail : public Component {
public:
    TUMBLER_CLONABLE(BallTrail)

    static constexpr float kSeconds = 0.15f;
    // The streak's width at the ball (the ball is 2 units across) and its strongest alpha.
    static constexpr float kWidth = 1.7f;
    static constexpr float kAlpha = 0.85f;

    // The sphere's node: the trail starts at its centre. Its white glow's scale tells whether the ball
    // is whole (1.2) or burst (0).
    SceneNode* sphere = nullptr;
    SceneNode* glow = nullptr;
    SpriteDisplay* display = nullptr;

    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;

    // The world length of the way back the streak covers, for tests.
    float Length() const { return length_; }

private:
    struct Sample {
        double time = 0.0;
        float y = 0.0f;
    };
    static constexpr int kSamples = 32;
    std::array<Sample, kSamples> samples_{};
    int next_ = 0, count_ = 0;
    float length_ = 0.0f;
};

}  // namespace tumbler
