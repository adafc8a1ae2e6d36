#pragma once
// The game camera rig. The ball and the game move the rig's node; the camera sits on a child node
// whose local position carries the shake: a continuous one (strength and frequency per axis, on real
// time) or a timed one that fades out and blocks the continuous one while it runs. The rig also
// fades a full-screen overlay to white and back. The first rig created is the one rig; a later one
// hands it its placement and removes itself.

#include <cstdint>
#include <memory>

#include "platform/InstanceSlot.h"
#include "platform/Material.h"
#include "platform/Vector.h"
#include "tower/EasyCameraExtension.h"

namespace tumbler {

class EasyGameCamera : public EasyCameraExtension {
public:
    TUMBLER_CLONABLE(EasyGameCamera)

    // Authored: the material of the full-screen overlay that the fades colour.
    std::shared_ptr<Material> m_fade;

    EasyGameCamera() = default;
    EasyGameCamera(const EasyGameCamera& other);
    EasyGameCamera& operator=(const EasyGameCamera&) = delete;
    ~EasyGameCamera() override;

    // The current world's one rig.
    static EasyGameCamera* Instance() { return InstanceSlot<EasyGameCamera>::Current().instance; }
    const std::shared_ptr<Material>& Fade() const { return m_fade; }

    // These act on the one rig; without it they do nothing.
    static void SetShakeStrength(Vec3 shakeStrength);
    static void SetShakeFrequency(Vec3 shakeFrequency);
    // frequency in radians per second; the amplitude falls to zero over duration seconds.
    static void Shake(Vec3 strength, Vec3 frequency, float duration);
    // Clear to white, and white to clear; a duration of 0 or less changes nothing.
    static void FadeOut(float duration);
    static void FadeIn(float duration);

    Vec3 ShakeStrength() const { return m_continouosShakeStrength; }
    Vec3 ShakeFrequency() const { return m_continouosShakeFrequency; }
    bool ContinuousShakeBlocked() const { return m_blockContinuesShake; }

    void OnCreate() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    Routine TimedShake(Vec3 strength, Vec3 frequency, float duration);
    void StartFade(float duration, bool fadeIn);
    Routine FadeRoutine(float duration, bool fadeIn);
    // The shake offset goes on the camera's node; never on the rig's own, which the follow moves.
    void PlaceCamera(Vec3 offset);

    Vec3 m_continouosShakeStrength{};
    Vec3 m_continouosShakeFrequency{};
    bool m_blockContinuesShake = false;
    // Timed shakes may overlap; the continuous shake stays blocked until the last one ends.
    std::int32_t m_timedShakes = 0;
    RoutineHandle m_fadeRoutine;

    InstanceSlot<EasyGameCamera>* m_slot = nullptr;  // this rig's world's; the world outlives it
};

}  // namespace tumbler
