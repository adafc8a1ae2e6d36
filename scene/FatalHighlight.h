#pragma once
// The fatal hit, seen: the bit the ball smashed into, drawn again over everything on the screen (the
// continue panel's dim included) in its own colours inside a warm rim that pulses while the panel
// comes in, then fades. It only watches the game and the ball; with reduced motion the rim holds
// steady instead of pulsing.

#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector.h"

namespace tumbler {

class MeshDisplay;
class Player;
class Tumbler;

class FatalHighlight : public Component {
public:
    TUMBLER_CLONABLE(FatalHighlight)

    // How long the highlight shows (seconds of game time), its last part a fade; the rim's pulse.
    static constexpr float kSeconds = 1.6f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kPulsePeriod = 0.5f;
    // The rim: the bit grown about its middle, in a warm light.
    static constexpr float kRimGrowth = 1.14f;
    static constexpr ColorF kRimColor{1.0f, 0.36f, 0.22f, 1.0f};

    Tumbler* game = nullptr;
    Player* ball = nullptr;
    MeshDisplay* rim = nullptr;   // on the overlay layer, drawn first
    MeshDisplay* core = nullptr;  // on the overlay layer, over the rim

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // For tests: the bit shown (none when no highlight shows), seconds since the hit, the rim's alpha.
    const SceneNode* Bit() const { return bit_; }
    float Age() const { return age_; }
    float RimAlpha() const;
    float CoreAlpha() const;

private:
    void Begin(SceneNode& bit);
    void End();
    void Place();

    SceneNode* bit_ = nullptr;
    float age_ = -1.0f;
    bool wasOver_ = false;
    bool steady_ = false;
    std::vector<Vec3> positions_;
    std::vector<Color8> colors_;
};

}  // namespace tumbler
