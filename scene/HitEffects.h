#pragma once
// What the game shows of its own moments, drawn over the play and never part of it: a punch of the
// points at every cleared slice, a short flash on the fatal hit, and at a zone's colour switch a soft
// flash over the cut with the zone's banner and a burst of rings. It only watches the game; with the
// player's reduced motion it leaves out every full-screen flash.

#include <cstdint>

#include "platform/Component.h"

namespace tumbler {

class Image;
class SceneNode;
class TextLabel;
class Tumbler;

class HitEffects : public Component {
public:
    TUMBLER_CLONABLE(HitEffects)

    // Punch: the scale the points jump to, easing back over the duration (seconds).
    static constexpr float kPunchScale = 1.22f;
    static constexpr float kPunchSeconds = 0.16f;
    // The fatal hit's flash: its strongest alpha and how long it fades.
    static constexpr float kHitFlashAlpha = 0.55f;
    static constexpr float kHitFlashSeconds = 0.22f;
    // The zone's flash rises over the switch's wait (the cut comes 0.05 s after the chime), holds a
    // moment and fades; the banner stays up a little over a second.
    static constexpr float kZoneFlashAlpha = 0.7f;
    static constexpr float kZoneFlashRise = 0.05f;
    static constexpr float kZoneFlashHold = 0.05f;
    static constexpr float kZoneFlashFade = 0.35f;
    static constexpr float kBannerSeconds = 1.3f;
    static constexpr float kBurstSeconds = 0.6f;

    Tumbler* game = nullptr;
    SceneNode* points = nullptr;
    Image* flash = nullptr;
    SceneNode* banner = nullptr;
    TextLabel* bannerText = nullptr;
    Image* bursts[2] = {nullptr, nullptr};

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // For tests: how far each effect is, in seconds since it began (negative when none runs).
    float PunchAge() const { return punchAge_; }
    float FlashAge() const { return flashAge_; }
    float BannerAge() const { return bannerAge_; }
    bool ZoneFlash() const { return zoneFlash_; }

private:
    void StartFlash(bool zone);
    float FlashAlpha() const;

    bool started_ = false;
    std::int32_t lastPoints_ = 0;
    std::int32_t lastColorIndex_ = 0;
    bool wasOver_ = false;
    float punchAge_ = -1.0f;
    float flashAge_ = -1.0f;
    bool zoneFlash_ = false;
    float bannerAge_ = -1.0f;
};

}  // namespace tumbler
