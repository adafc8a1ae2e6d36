#pragma once
// The ball. Once per fixed step it falls, bounces on the top slice of the tower or, while the player
// holds on, smashes down through it; an obstacle hit outside the fever ends the game. It keeps the
// fever counter, finds the bit under it and places its shadow by a ray straight down, leaves a
// splat at every bounce, shakes and lowers the game camera, assembles from its parts at the start of
// a game and bursts into them at its end. It only ever moves vertically, at x = 0, z = -7.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Vector.h"
#include "tower/BoolS.h"
#include "tower/FloatS.h"
#include "tower/SplatPool.h"

namespace tumbler {

class AudioSource;
class HelixSlice;
class IBallGame;
class ParticleEmitter;
class Physics;
class SceneNode;

class Player : public Component {
public:
    TUMBLER_CLONABLE(Player)

    static constexpr const char* kMusic = "Groovy-Dubstep-Music";

    // Authored with the scene. Only bits may carry colliders the ball's ray can hit; the ball turns
    // off any collider on its own nodes, its shadow and its splat templates at creation.
    std::vector<SceneNode*> m_sphereParts;  // their scale at rest is 100; nodes above them unrotated
    SceneNode* m_shadow = nullptr;
    float m_fullShadowScale = 1.0f;  // the shadow's scale when the ball touches the surface
    float m_shadowDistance = 10.0f;  // the height over which the shadow shrinks to nothing
    IBallGame* m_tumbler = nullptr;
    ParticleEmitter* m_regularParticles = nullptr;
    ParticleEmitter* m_dustParticles = nullptr;
    ParticleEmitter* m_hitParticles = nullptr;
    ParticleEmitter* m_feverParticles = nullptr;
    std::vector<ParticleEmitter*> m_trailParticles;  // the scene's; the ball leaves them alone
    SceneNode* m_bottomPoint = nullptr;
    BoolS* m_smashingMode = nullptr;
    BoolS* m_feverActive = nullptr;
    FloatS* m_feverCounter = nullptr;
    SceneNode* m_whiteGlow = nullptr;
    std::vector<SceneNode*> m_splats;  // templates, one cloned (or re-used) at each bounce

    // Play values; the game sets them at start-up and ResetPlayer at every game (20, 120, -30).
    float m_maxSpeed = 50.0f;
    float m_gravity = 200.0f;
    float m_bounceForce = -30.0f;
    std::int32_t m_currentDificulty = 0;

    Player() = default;
    // A copy takes the authored values and the play values; its run-time state starts afresh.
    Player(const Player& other);
    Player& operator=(const Player&) = delete;

    // Ball, camera and fever back to the start of a game: the ball bursts apart and reassembles
    // with the music.
    void ResetPlayer();
    // Particles and shadow on, at a new game and after a continue.
    void ContinuePlayer();
    void Bounce(Vec3 source, float bounceStrength, SceneNode* slice);
    // The fever counter, or 40 - counter while the fever is on.
    float CurrentCombo() const;
    // Level 0 restores the play values; other levels are only stored.
    void SetDifficulty(std::int32_t level);
    // 0 all off, 1 normal play, 2 fever; other values do nothing.
    void SetParticles(std::int32_t index);
    // One cleared slice for the fever: outside it the counter goes up by one, and above 20 the
    // fever starts.
    void ClearedSlice();

    SceneNode* ShadowObject() const { return m_shadowObject; }
    Vec3 ShadowPoint() const { return m_shadowPoint; }
    ParticleEmitter* FeverParticles() const { return m_feverParticles; }
    SceneNode* BottomPoint() const { return m_bottomPoint; }
    IBallGame* Game() const { return m_tumbler; }

    float CurrentSpeed() const { return m_currentSpeed; }
    float SpherePartsTimer() const { return m_spherePartsTimer; }
    Vec3 CameraPoint() const { return m_cameraPoint; }
    const SplatPool& Splats() const { return m_splatPool; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void PlaceSphereParts();
    void SetWhiteGlow();
    // The play step; false when it ended the game.
    bool Play(float dt);
    void SetSpeedAndShake(float dt, bool smashing, bool fever);
    void DecayFever(float dt, bool fever);
    // False when the contact ended the game.
    bool Contact(bool smashing, bool fever);
    void CastShadowRay();
    void LeaveSplat();
    void FollowWithCamera();
    float MusicPitch() const;
    bool Smashing() const { return m_smashingMode != nullptr && m_smashingMode->Value; }
    bool Fever() const { return m_feverActive != nullptr && m_feverActive->Value; }
    float FeverCount() const { return m_feverCounter != nullptr ? m_feverCounter->Value : 0.0f; }
    void SetFeverCount(float value);
    void SetFever(bool value);
    void DisableRayTargets();

    // The fields marked maybe_unused are kept up to date for whoever inspects the ball; the ball's
    // own logic never reads them.
    float m_spherePartsTimer = 0.0f;  // 0 assembled, 1 fully burst
    [[maybe_unused]] bool m_dead = false;
    std::vector<Vec3> m_randomSpeedVectors;
    std::vector<Vec3> m_randomRotationVectors;
    std::vector<Vec3> m_originalRotationVectors;
    std::vector<Vec3> m_originalPositions;
    float m_currentSpeed = 0.0f;  // positive downwards
    [[maybe_unused]] std::int32_t m_comboCounter = 0;
    [[maybe_unused]] SceneNode* m_prevBounceSlice = nullptr;
    float m_cameraOffset = 20.0f;         // how far above the ball the camera stays when following it
    Vec3 m_shadowPoint{};                 // the contact point: the top slice's height below the ball
    SceneNode* m_shadowObject = nullptr;  // the bit the last ray found, or none
    [[maybe_unused]] float m_bounceDuration = 0.5f;
    AudioSource* m_musicSource = nullptr;
    [[maybe_unused]] std::int32_t m_slicesCount = 0;
    Vec3 m_cameraPoint{};
    [[maybe_unused]] SceneNode* m_sphereObject = nullptr;

    const Physics* m_physics = nullptr;
    SplatPool m_splatPool;
};

}  // namespace tumbler
