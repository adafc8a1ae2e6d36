/*
 * Watches the game's points, colour index and game-over state, and turns changes into a punch of
 * the score, a screen flash and a zone banner with two bursts. Each effect is driven by an age in
 * seconds, where a negative age means idle. Update first advances the ages, then compares the game
 * with the previous frame and restarts ages, and last writes scales, alphas and active states from
 * them.
 */
#include "scene/HitEffects.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/Tumbler.h"
#include "platform/CloneMap.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "tower/LookSettings.h"

namespace tumbler {

namespace {
// Falls from 1 at u = 0 to 0 at u = 1, fastest at the start: u = 0.5 already gives 0.25. Values
// outside the range are clamped.
float EaseOut(float u) {
    const float v = 1.0f - std::clamp(u, 0.0f, 1.0f);
    return v * v;
}

// Leaves an idle effect idle, and returns a running one to idle once its age passes the given
// length.
void Advance(float& age, float dt, float lasts) {
    if (age < 0.0f)
        return;
    age += dt;
    if (age > lasts)
        age = -1.0f;
}
}  // namespace

void HitEffects::RemapReferences(const CloneMap& map) {
    map.Apply(game);
    map.Apply(points);
    map.Apply(flash);
    map.Apply(banner);
    map.Apply(bannerText);
    for (Image*& b : bursts)
        map.Apply(b);
}

// There is one flash at a time and a new one replaces it. If a game over and a colour change fall
// in the same frame, the zone's flash wins because Update starts it second. Alpha begins at 0 here
// and is set later in the same Update.
void HitEffects::StartFlash(bool zone) {
    if (look::IsOn(GetWorld(), look::kReducedMotion))
        return;
    flashAge_ = 0.0f;
    zoneFlash_ = zone;
    // The zone's light is white; the hit's is warm, the colour of the blow.
    if (flash != nullptr)
        flash->color = zone ? ColorF(1.0f, 1.0f, 1.0f, 0.0f) : ColorF(1.0f, 0.86f, 0.8f, 0.0f);
}

float HitEffects::FlashAlpha() const {
    if (flashAge_ < 0.0f)
        return 0.0f;
    if (!zoneFlash_)
        return kHitFlashAlpha * EaseOut(flashAge_ / kHitFlashSeconds);
    // The zone's flash rises in a straight line, holds at its peak, then eases out.
    if (flashAge_ < kZoneFlashRise)
        return kZoneFlashAlpha * flashAge_ / kZoneFlashRise;
    const float fading = flashAge_ - kZoneFlashRise - kZoneFlashHold;
    return fading <= 0.0f ? kZoneFlashAlpha : kZoneFlashAlpha * EaseOut(fading / kZoneFlashFade);
}

void HitEffects::Update() {
    if (game == nullptr)
        return;
    // Scaled time: the effects stop with the game's clock, as the moments they mark do.
    const float dt = GetWorld().Clock().DeltaTime();
    // Advanced before new effects start, so an effect begun in this frame is drawn at age 0 and
    // not one step in.
    Advance(punchAge_, dt, kPunchSeconds);
    Advance(flashAge_, dt, zoneFlash_ ? kZoneFlashRise + kZoneFlashHold + kZoneFlashFade : kHitFlashSeconds);
    Advance(bannerAge_, dt, kBannerSeconds);

    const std::int32_t pointsNow = game->Points();
    const std::int32_t colorIndex = game->CurrentColorIndex();
    const bool over = game->GameIsOver();
    // The first Update only records the values; without this, the difference from the initial ones
    // could set off effects nobody earned.
    if (started_) {
        if (pointsNow > lastPoints_)
            punchAge_ = 0.0f;
        // Every game over comes from the ball's fatal hit; the declined continue finds it over already.
        if (over && !wasOver_)
            StartFlash(false);
        // A move to a lower index flashes too, but only a rise shows the banner.
        if (colorIndex != lastColorIndex_) {
            StartFlash(true);
            if (colorIndex > lastColorIndex_ && bannerText != nullptr) {
                // "ZONE " and the zone's number, counted from 1, written in place: no allocation.
                char text[24] = "ZONE ";
                // Writes after the five characters of "ZONE ", so index 1 reads "ZONE 2". A 32-bit
                // number takes at most 11 characters, which fits in the 24.
                auto [end, ec] = std::to_chars(text + 5, text + sizeof text, colorIndex + 1);
                (void)ec;
                bannerText->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
                bannerAge_ = 0.0f;
            }
        }
    }
    started_ = true;
    lastPoints_ = pointsNow;
    lastColorIndex_ = colorIndex;
    wasOver_ = over;

    if (points != nullptr) {
        const float s =
            punchAge_ < 0.0f ? 1.0f : 1.0f + (kPunchScale - 1.0f) * EaseOut(punchAge_ / kPunchSeconds);
        points->SetLocalScale({s, s, 1.0f});
    }
    if (flash != nullptr) {
        const float a = FlashAlpha();
        flash->color.a = a;
        flash->Node().SetActive(a > 0.0f);
    }
    if (banner != nullptr) {
        const bool shown = bannerAge_ >= 0.0f;
        banner->SetActive(shown);
        if (shown) {
            // In with a small overshoot, out with a fade over the last third.
            const float in = std::clamp(bannerAge_ / 0.18f, 0.0f, 1.0f);
            // Starts at 1.35, dips just under full size (about 0.98 when in = 0.8) and settles at
            // 1.
            const float s = 1.0f + 0.35f * (1.0f - in) * (1.0f - in) - 0.06f * std::sin(in * 3.14159265f);
            banner->SetLocalScale({s, s, 1.0f});
            // Stays at 1 until the last third of the banner's time, then falls to 0.
            const float out = std::clamp((kBannerSeconds - bannerAge_) / (kBannerSeconds / 3.0f), 0.0f, 1.0f);
            if (bannerText != nullptr)
                bannerText->color.a = std::min(in * 2.0f, 1.0f) * out;
            for (int i = 0; i < 2; ++i) {
                Image* b = bursts[i];
                if (b == nullptr)
                    continue;
                // The second burst runs 0.08 s behind the first; until then its u is negative and
                // it stays hidden.
                const float u = (bannerAge_ - 0.08f * static_cast<float>(i)) / kBurstSeconds;
                const bool on = u >= 0.0f && u < 1.0f;
                b->Node().SetActive(on);
                if (!on)
                    continue;
                // Quick growth that slows down: at u = 0.5 grow is 0.75, the scale 2.05 and the
                // alpha 0.425.
                const float grow = 1.0f - (1.0f - u) * (1.0f - u);
                const float r = 0.4f + 2.2f * grow;
                b->Node().SetLocalScale({r, r, 1.0f});
                b->color.a = 0.85f * (1.0f - u);
            }
        }
    }
}

}  // namespace tumbler
