/*
 * Sets the ball up, puts it back to the start of a game and answers the calls that change its
 * fever, particles and speed. OnCreate records how the parts lie at rest, and ResetPlayer picks
 * the directions they burst in; the fixed step blends between the two by m_spherePartsTimer. Fever
 * state lives in shared cells that other components can read, so it is changed through SetFever
 * and SetFeverCount, which tolerate a missing cell.
 */
#include "tower/Player.h"

#include "platform/FrameEvents.h"

#include <cmath>
#include <string>

#include "geometry/HelixSlice.h"
#include "platform/AudioSource.h"
#include "platform/CloneMap.h"
#include "platform/MeshCollider.h"
#include "platform/ParticleEmitter.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "shell/EasyAudio.h"
#include "tower/EasyGameCamera.h"
#include "tower/IBallGame.h"

namespace tumbler {

namespace {

void SwitchEmitter(ParticleEmitter* emitter, bool on) {
    if (emitter == nullptr)
        return;
    if (on)
        emitter->Play();
    else
        emitter->Stop();
    emitter->emissionEnabled = on;
}

void DisableColliders(const SceneNode* node, std::vector<MeshCollider*>& scratch) {
    if (node == nullptr)
        return;
    scratch.clear();
    node->GetComponentsInChildren(scratch, true);
    for (MeshCollider* collider : scratch)
        collider->SetEnabled(false);
}

}  // namespace

// The copied pointers still name the original's nodes until RemapReferences has run. Physics, the
// splat pool and the recorded rest pose are left out because OnCreate builds them for each ball.
Player::Player(const Player& other)
    : Component(other),
      m_sphereParts(other.m_sphereParts),
      m_shadow(other.m_shadow),
      m_fullShadowScale(other.m_fullShadowScale),
      m_shadowDistance(other.m_shadowDistance),
      m_tumbler(other.m_tumbler),
      m_regularParticles(other.m_regularParticles),
      m_dustParticles(other.m_dustParticles),
      m_hitParticles(other.m_hitParticles),
      m_feverParticles(other.m_feverParticles),
      m_trailParticles(other.m_trailParticles),
      m_bottomPoint(other.m_bottomPoint),
      m_smashingMode(other.m_smashingMode),
      m_feverActive(other.m_feverActive),
      m_feverCounter(other.m_feverCounter),
      m_whiteGlow(other.m_whiteGlow),
      m_splats(other.m_splats),
      m_maxSpeed(other.m_maxSpeed),
      m_gravity(other.m_gravity),
      m_bounceForce(other.m_bounceForce),
      m_currentDificulty(other.m_currentDificulty) {}

// The splat templates and the three value cells are not remapped, so a copy goes on using the same
// ones as its original.
void Player::RemapReferences(const CloneMap& map) {
    for (SceneNode*& part : m_sphereParts)
        map.Apply(part);
    map.Apply(m_shadow);
    map.Apply(m_tumbler);
    map.Apply(m_regularParticles);
    map.Apply(m_dustParticles);
    map.Apply(m_hitParticles);
    map.Apply(m_feverParticles);
    for (ParticleEmitter*& trail : m_trailParticles)
        map.Apply(trail);
    map.Apply(m_bottomPoint);
    map.Apply(m_whiteGlow);
}

void Player::OnCreate() {
    m_physics = &GetWorld().Service<Physics>();
    const std::size_t parts = m_sphereParts.size();
    // These four lists run parallel to m_sphereParts. A null part keeps its zero entries so that
    // the indices still match.
    m_originalPositions.assign(parts, Vec3::Zero());
    m_originalRotationVectors.assign(parts, Vec3::Zero());
    m_randomSpeedVectors.assign(parts, Vec3::Zero());
    m_randomRotationVectors.assign(parts, Vec3::Zero());
    for (std::size_t i = 0; i < parts; ++i) {
        if (const SceneNode* part = m_sphereParts[i]) {
            // Must be read before the first fixed step, which starts moving the parts away from
            // this pose.
            m_originalPositions[i] = part->LocalPosition();
            // World angles, applied later as local ones: the scene keeps the parts' parents unrotated.
            m_originalRotationVectors[i] = part->EulerAngles();
        }
    }
    // Comes before Warm so that the pool is handed templates whose colliders are already off.
    DisableRayTargets();
    m_splatPool.Warm(GetWorld(), m_splats);
}

// The ray is meant to find bits only; anything of the ball's own in its way would hide them.
void Player::DisableRayTargets() {
    std::vector<MeshCollider*> scratch;
    DisableColliders(&Node(), scratch);
    DisableColliders(m_shadow, scratch);
    for (const SceneNode* splat : m_splats)
        DisableColliders(splat, scratch);
}

void Player::OnFirstFrame() {
    Random& rng = GetWorld().DecorRng();
    const float fx = rng.Range(25.0f, 50.0f);
    const float fy = rng.Range(25.0f, 50.0f);
    const float fz = rng.Range(25.0f, 50.0f);
    EasyGameCamera::SetShakeFrequency({fx, fy, fz});
    // Kept for the fixed step, which times the assembly, the music loop and the smashing speed by
    // it; null is allowed there.
    m_musicSource = EasyAudio::GetMusicAudioSource(kMusic);
    if (m_musicSource != nullptr)
        m_musicSource->SetTime(0.0f);
}

void Player::OnDestroy() {
    m_splatPool.Release();
}

void Player::LateUpdate() {
    m_splatPool.Reclaim();
}

void Player::ResetPlayer() {
    if (EasyGameCamera* rig = EasyGameCamera::Instance()) {
        const Vec3 c = rig->Node().Position();
        rig->Node().SetPosition({c.x, 20.0f, c.z});
    }
    SceneNode& ball = Node();
    ball.SetPosition({0.0f, 15.0f, -7.0f});
    m_currentDificulty = 0;
    m_comboCounter = 0;
    m_gravity = 120.0f;
    m_bounceForce = -30.0f;
    m_maxSpeed = 20.0f;
    m_prevBounceSlice = nullptr;
    // The last game's fall and the bit under it are no part of this one.
    m_currentSpeed = 0.0f;
    m_shadowObject = nullptr;
    ball.SetLocalScale(Vec3::One());
    if (m_shadow != nullptr)
        m_shadow->SetLocalScale(Vec3::Zero());
    const Vec3 b = ball.Position();
    // The first play step tests for contact before it casts a ray, so it needs a height from here:
    // 0, which is 15 below the ball.
    m_shadowPoint = {b.x, 0.0f, b.z};
    if (m_smashingMode != nullptr)
        m_smashingMode->Value = false;
    SetFeverCount(0.0f);
    SetFever(false);
    m_slicesCount = 0;
    if (AudioSource* music = EasyAudio::GetMusicAudioSource(kMusic)) {
        music->SetPitch(1.0f);
        music->SetTime(0.0f);
    }
    Random& rng = GetWorld().DecorRng();
    for (std::size_t i = 0; i < m_randomSpeedVectors.size(); ++i) {
        Vec3 direction = rng.OnUnitSphere();
        // Folds the lower half of the sphere upwards, so parts fly up or sideways but never down.
        direction.y = std::fabs(direction.y);
        m_randomSpeedVectors[i] = direction;
        m_randomRotationVectors[i] = rng.InsideUnitSphere();
    }
    // Fully burst. The fixed step brings this to 0 as the music plays, and the ball does not fall
    // until then.
    m_spherePartsTimer = 1.0f;
    EasyAudio::PlaySfx("slow-air-swoosh", 1.0f, 1.0f, 1.0f);
    m_dead = false;
    if (const EasyGameCamera* rig = EasyGameCamera::Instance()) {
        const Vec3 c = rig->Node().Position();
        // The follow code only ever lowers this point, so a new game has to raise it again here or
        // the camera would sink back to the last game's depth.
        m_cameraPoint = {c.x, 20.0f, c.z};
    }
}

void Player::ContinuePlayer() {
    SetParticles(1);
    if (m_shadow != nullptr)
        m_shadow->SetActive(true);
}

void Player::Bounce(Vec3 source, float bounceStrength, SceneNode* slice) {
    // Obstacles are known by their node's name alone: renaming one in the scene makes it a regular
    // bit. Here that only changes the sound, since a bounce on an obstacle does no harm.
    const bool obstacle = slice != nullptr && slice->Name().find("Obstacle") != std::string::npos;
    if (obstacle)
        EasyAudio::PlaySfx("metal-car-trunk-hit", 0.5f, 2.0f, 2.0f);
    else
        EasyAudio::PlaySfx("soccer-ball-bounce-grass", 1.0f, 1.95f, 2.05f);
    m_prevBounceSlice = slice;
    GetWorld().Service<FrameEvents>().Record("Bounce");
    // Puts the ball back on the surface, as the step that found the contact may have carried it
    // below.
    Node().SetPosition(source);
    // Speed counts downwards, so the usual -30 sends the ball up. With gravity 120 it takes a
    // quarter of a second to come to rest at the top.
    m_currentSpeed = bounceStrength;
    if (m_hitParticles != nullptr)
        m_hitParticles->Emit(10);
}

float Player::CurrentCombo() const {
    // Rises all the way through a fever: one that starts at a count of 21 gives 19, and as the
    // count runs down to 0 this climbs to 40.
    return Fever() ? 40.0f - FeverCount() : FeverCount();
}

void Player::SetDifficulty(std::int32_t level) {
    m_currentDificulty = level;
    if (level != 0)
        return;
    m_gravity = 120.0f;
    m_bounceForce = -30.0f;
    m_maxSpeed = 20.0f;
}

// Dust runs in both playing modes, while regular and fever particles replace each other. The hit
// and trail emitters are not switched here.
void Player::SetParticles(std::int32_t index) {
    switch (index) {
        case 0:
            SwitchEmitter(m_dustParticles, false);
            SwitchEmitter(m_regularParticles, false);
            SwitchEmitter(m_feverParticles, false);
            break;
        case 1:
            SwitchEmitter(m_dustParticles, true);
            SwitchEmitter(m_regularParticles, true);
            SwitchEmitter(m_feverParticles, false);
            break;
        case 2:
            SwitchEmitter(m_dustParticles, true);
            SwitchEmitter(m_regularParticles, false);
            SwitchEmitter(m_feverParticles, true);
            break;
        default:
            break;
    }
}

void Player::ClearedSlice() {
    // During a fever the counter is the time left, so clearing slices must not prolong it.
    if (Fever())
        return;
    SetFeverCount(FeverCount() + 1.0f);
    // Strictly above: a count of exactly 20 is not enough. As the count also decays between
    // slices, slow play needs more than 21 of them.
    if (FeverCount() > 20.0f) {
        if (m_tumbler != nullptr)
            m_tumbler->SetCombo(true);
        SetFever(true);
        SetParticles(2);
    }
}

void Player::SetFeverCount(float value) {
    if (m_feverCounter != nullptr)
        m_feverCounter->Value = value;
}

void Player::SetFever(bool value) {
    if (m_feverActive != nullptr)
        m_feverActive->Value = value;
}

}  // namespace tumbler
