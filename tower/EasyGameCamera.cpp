#include "tower/EasyGameCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/SceneNode.h"
#include "platform/World.h"
#include "tower/LookSettings.h"

namespace tumbler {

namespace {

Vec3 SineOffset(Vec3 strength, Vec3 frequency, double t) {
    auto axis = [t](float s, float f) {
        return s * static_cast<float>(std::sin(t * static_cast<double>(f)));
    };
    return {axis(strength.x, frequency.x), axis(strength.y, frequency.y), axis(strength.z, frequency.z)};
}

}  // namespace

EasyGameCamera::EasyGameCamera(const EasyGameCamera& other)
    : EasyCameraExtension(other), m_fade(other.m_fade) {}

EasyGameCamera::~EasyGameCamera() {
    if (m_slot != nullptr)
        m_slot->Release(this);
}

void EasyGameCamera::OnCreate() {
    CameraLookup();
    m_slot = &InstanceSlot<EasyGameCamera>::Of(GetWorld());
    if (m_slot->instance != nullptr && m_slot->instance != this) {
        SceneNode& rig = m_slot->instance->Node();
        rig.SetPosition(Node().Position());
        rig.SetRotation(Node().Rotation());
        rig.SetLocalScale(Node().LocalScale());
        GetWorld().Destroy(Node());
        return;
    }
    m_slot->instance = this;
    // A fade out and the fade in behind it, and a timed shake: in the routine pool from the start.
    static constexpr char kSites[2] = {};
    Routine::ReserveFrames(&kSites[0], FadeRoutine(0.0f, false), 2);
    Routine::ReserveFrames(&kSites[1], TimedShake(Vec3::Zero(), Vec3::Zero(), 0.0f), 2);
}

void EasyGameCamera::OnDestroy() {
    m_slot->Release(this);
}

void EasyGameCamera::SetShakeStrength(Vec3 shakeStrength) {
    EasyGameCamera* const self = Instance();
    if (self != nullptr)
        self->m_continouosShakeStrength = shakeStrength;
}

void EasyGameCamera::SetShakeFrequency(Vec3 shakeFrequency) {
    EasyGameCamera* const self = Instance();
    if (self != nullptr)
        self->m_continouosShakeFrequency = shakeFrequency;
}

void EasyGameCamera::Shake(Vec3 strength, Vec3 frequency, float duration) {
    EasyGameCamera* const self = Instance();
    if (self != nullptr && !look::IsOn(self->GetWorld(), look::kReducedMotion))
        self->StartRoutine(self->TimedShake(strength, frequency, duration));
}

void EasyGameCamera::FadeOut(float duration) {
    if (EasyGameCamera* const self = Instance())
        self->StartFade(duration, false);
}

void EasyGameCamera::FadeIn(float duration) {
    if (EasyGameCamera* const self = Instance())
        self->StartFade(duration, true);
}

void EasyGameCamera::StartFade(float duration, bool fadeIn) {
    // With reduced motion the overlay never flashes: it stays clear.
    if (duration <= 0.0f || look::IsOn(GetWorld(), look::kReducedMotion))
        return;
    // The newest fade owns the overlay. A frame longer than a fade starts the fade in behind a fade
    // out that has not yet had its last step; left running, that step would paint the overlay white
    // after the fade in had cleared it, and nothing would clear it again.
    StopRoutine(m_fadeRoutine);
    m_fadeRoutine = StartRoutine(FadeRoutine(duration, fadeIn));
}

void EasyGameCamera::LateUpdate() {
    if (look::IsOn(GetWorld(), look::kReducedMotion)) {
        PlaceCamera(Vec3::Zero());
        return;
    }
    if (m_blockContinuesShake)
        return;
    // Real time, so the camera keeps its rhythm whatever the time scale.
    const double t = GetWorld().Clock().RealtimeSinceStartup();
    PlaceCamera(SineOffset(m_continouosShakeStrength, m_continouosShakeFrequency, t));
}

void EasyGameCamera::PlaceCamera(Vec3 offset) {
    if (m_camera == nullptr || &m_camera->Node() == &Node())
        return;
    m_camera->Node().SetLocalPosition(offset);
}

Routine EasyGameCamera::TimedShake(Vec3 strength, Vec3 frequency, float duration) {
    const FrameClock& clock = GetWorld().Clock();
    ++m_timedShakes;
    m_blockContinuesShake = true;
    float timer = 0.0f;
    while (timer < duration) {
        timer += clock.DeltaTime();
        // Past its duration (a frame longer than what was left of it) the shake has faded to nothing:
        // the cosine must not swing back below zero to a full-strength offset.
        const float fadeOut = std::cos(std::min(timer / duration, 1.0f) * kPi * 0.5f);
        PlaceCamera(SineOffset(strength, frequency, static_cast<double>(timer)) * fadeOut);
        co_await WaitFrame{};
    }
    --m_timedShakes;
    m_blockContinuesShake = m_timedShakes > 0;
}

Routine EasyGameCamera::FadeRoutine(float duration, bool fadeIn) {
    const FrameClock& clock = GetWorld().Clock();
    // Clear is transparent white, not transparent black: the overlay is blended straight, so a
    // blend from black would darken the picture through grey on its way to the white flash.
    const ColorF clear = ColorF::White().WithAlpha(0.0f);
    const ColorF white = ColorF::White();
    const ColorF from = fadeIn ? white : clear;
    const ColorF to = fadeIn ? clear : white;
    float timer = 0.0f;
    while (timer < duration) {
        timer += clock.DeltaTime();
        if (m_fade != nullptr)
            m_fade->color = Lerp(from, to, timer / duration);
        co_await WaitFrame{};
    }
}

}  // namespace tumbler
