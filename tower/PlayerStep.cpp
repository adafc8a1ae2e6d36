// The ball's fixed step: parts, assembly, burst, play (speed, move, music loop, fever decay, contact,
// ray, contact point) and the camera follow, in that order.

#include <algorithm>
#include <string>

#include "geometry/HelixSlice.h"
#include "platform/AudioSource.h"
#include "platform/MeshCollider.h"
#include "platform/Physics.h"
#include "platform/Quat.h"
#include "platform/World.h"
#include "shell/EasyAudio.h"
#include "tower/EasyGameCamera.h"
#include "tower/IBallGame.h"
#include "tower/Player.h"

namespace tumbler {

namespace {

// Raises the shadow and the splats just off the surface; in the same plane they would flicker
// against it.
constexpr Vec3 kSurfaceLift{0.0f, 0.01f, 0.0f};

bool IsObstacle(const SceneNode* bit) {
    return bit != nullptr && bit->Name().find("Obstacle") != std::string::npos;
}

}  // namespace

// Both flags are read once, before play. A game that ends inside Play therefore starts its burst
// in the next step, and the parts are placed from the timer the previous step left.
void Player::FixedUpdate() {
    const float dt = GetWorld().Clock().DeltaTime();
    PlaceSphereParts();
    const bool inProgress = m_tumbler != nullptr && m_tumbler->GameInProgress();
    const bool over = m_tumbler != nullptr && m_tumbler->GameIsOver();
    if (inProgress && m_spherePartsTimer > 0.0f) {
        // Without music there is nothing to assemble by; the ball is whole at once.
        const float musicTime = m_musicSource != nullptr ? m_musicSource->Time() : 1.0f;
        // Follows the music rather than dt: 0.2 seconds in gives 0.6, and from 0.5 seconds on the
        // ball is whole. The clamp yields exactly 0, which the play test below compares against.
        m_spherePartsTimer = std::max(1.0f - 2.0f * musicTime, 0.0f);
        SetWhiteGlow();
    }
    if (over && m_spherePartsTimer < 1.0f) {
        // The burst has no music to follow and takes one second from a whole ball.
        m_spherePartsTimer = std::min(m_spherePartsTimer + dt, 1.0f);
        SetWhiteGlow();
    }
    // Play and what it calls use m_tumbler unchecked; inProgress, which is false without a game,
    // is what allows that.
    if (inProgress && m_tumbler->LevelReady() && !over && m_spherePartsTimer == 0.0f) {
        if (!Play(dt))
            return;  // the game just ended: the camera holds still for this step
    }
    FollowWithCamera();
}

void Player::PlaceSphereParts() {
    const float timer = m_spherePartsTimer;
    const std::size_t count = std::min(m_sphereParts.size(), m_originalPositions.size());
    for (std::size_t i = 0; i < count; ++i) {
        SceneNode* part = m_sphereParts[i];
        if (part == nullptr)
            continue;
        // At timer 0.5 a part is 25 units out at half its size; at 1 it is 50 units out and shrunk
        // to nothing.
        part->SetLocalPosition(m_originalPositions[i] + m_randomSpeedVectors[i] * 50.0f * timer);
        part->SetLocalRotation(
            Quat::Euler(m_originalRotationVectors[i] + m_randomRotationVectors[i] * timer));
        part->SetLocalScale(Vec3::One() * 100.0f * (1.0f - timer));
    }
}

void Player::SetWhiteGlow() {
    if (m_whiteGlow != nullptr)
        m_whiteGlow->SetLocalScale(Vec3::One() * 1.2f * (1.0f - m_spherePartsTimer));
}

bool Player::Play(float dt) {
    SetSpeedAndShake(dt, Smashing(), Fever());
    SceneNode& ball = Node();
    // The factor of 2 means the ball covers twice m_currentSpeed: a speed of 20 moves it 40 units
    // a second.
    ball.SetPosition(ball.Position() + Vec3::Down() * m_currentSpeed * dt * 2.0f);
    if (m_musicSource != nullptr && m_musicSource->Time() > 112.0f)
        m_musicSource->SetTime(m_musicSource->Time() - 100.0f);
    // This can end the fever, so Contact below is given a fresh reading and not the one used for
    // the speed.
    DecayFever(dt, Fever());
    // Without a top slice (play never gets there) there is nothing to land on or clear.
    if (m_currentSpeed > 0.0f && ball.Position().y <= m_shadowPoint.y &&
        m_tumbler->GetTopSlice() != nullptr) {
        if (!Contact(Smashing(), Fever()))
            return false;
    }
    // Follows the contact, which may have removed the top slice. The bit found here is the one the
    // next step's contact judges.
    CastShadowRay();
    // The ray only tells which bit is below and where the shadow goes; the height is the top slice's.
    if (const HelixSlice* top = m_tumbler->GetTopSlice())
        m_shadowPoint = {0.0f, top->Node().Position().y, -7.0f};
    if (m_shadow != nullptr)
        m_shadow->SetActive(true);
    return true;
}

void Player::SetSpeedAndShake(float dt, bool smashing, bool fever) {
    if (!smashing) {
        // Rising and falling are the same sum: after a bounce the speed climbs from -30 through 0
        // until the cap stops it.
        m_currentSpeed = std::min(m_currentSpeed + m_gravity * dt, m_maxSpeed);
        EasyGameCamera::SetShakeFrequency(Vec3::Zero());
        EasyGameCamera::SetShakeStrength(Vec3::Zero());
        return;
    }
    // Smashing ignores gravity and m_maxSpeed, and cancels any upward speed at once. On release
    // the cap applies again in the next step.
    m_currentSpeed = MusicPitch() * 20.0f;
    Random& rng = GetWorld().DecorRng();
    // Drawn anew in each smashing step. The fever shakes more slowly but twice as strongly.
    const Vec3 frequency = rng.OnUnitSphere() * (fever ? 5.0f : 15.0f);
    const Vec3 strength = rng.OnUnitSphere() * (fever ? 0.5f : 0.25f);
    EasyGameCamera::SetShakeFrequency(frequency);
    EasyGameCamera::SetShakeStrength(strength);
}

void Player::DecayFever(float dt, bool fever) {
    if (!fever) {
        SetFeverCount(std::max(FeverCount() - 2.0f * dt, 0.0f));
        return;
    }
    // A fever entered at 21 lasts a little over three seconds.
    SetFeverCount(FeverCount() - 6.6666665f * dt);
    if (FeverCount() >= 0.0f)
        return;
    SetFeverCount(0.0f);
    SetFever(false);
    SetParticles(1);
    m_tumbler->SetCombo(false);
}

bool Player::Contact(bool smashing, bool fever) {
    if (!smashing) {
        // Not smashing, the ball bounces off any bit, obstacles included. Bounce turns the speed
        // negative, which keeps the next step from counting the same landing again.
        Bounce(m_shadowPoint, m_bounceForce, m_shadowObject);
        LeaveSplat();
        return true;
    }
    // With no bit found below (which play never leads to) the ball goes on as over a regular one.
    if (IsObstacle(m_shadowObject) && !fever) {
        EasyAudio::PlaySfx("metal-car-trunk-hit", 1.0f, 0.8f, 0.8f);
        m_tumbler->GameOver(true);
        SetParticles(0);
        if (m_shadow != nullptr)
            m_shadow->SetActive(false);
        return false;
    }
    // Calls ClearedSlice before it returns, which may start a fever. The slice that starts it
    // still goes as a pass, because fever was read beforehand.
    m_tumbler->ClearTopSlice(!fever);
    return true;
}

void Player::CastShadowRay() {
    const Vec3 ball = Node().Position();
    RaycastHit hit;
    if (m_physics != nullptr &&
        m_physics->Raycast(ball + Vec3::Up(), Vec3::Down(), m_shadowDistance + 3.0f, hit)) {
        m_shadowPoint = hit.point;
        m_shadowObject = &hit.collider->Node();
        if (m_shadow != nullptr) {
            m_shadow->SetPosition(hit.point + kSurfaceLift);
            // With a shadow distance of 10, the shadow is full size up to 1 unit away, half at 6
            // and gone at 11. The ray reaches 12 below the ball, so the shadow has vanished before
            // the surface is lost.
            const float f = Clamp01((Distance(ball, hit.point) - 1.0f) / m_shadowDistance);
            m_shadow->SetLocalScale(Vec3::One() * Lerp(m_fullShadowScale, 0.0f, f));
        }
        return;
    }
    if (m_shadow != nullptr)
        m_shadow->SetLocalScale(Vec3::Zero());
    // Far below the ball, so that a miss cannot pass for a contact; Play replaces the height when
    // there is a top slice.
    m_shadowPoint = ball - Vec3{0.0f, 100.0f, 0.0f};
    m_shadowObject = nullptr;
}

void Player::LeaveSplat() {
    if (m_splats.empty())
        return;
    Random& rng = GetWorld().DecorRng();
    const auto index = static_cast<std::size_t>(rng.Range(0, static_cast<int>(m_splats.size())));
    HelixSlice* top = m_tumbler->GetTopSlice();
    if (top == nullptr)
        return;
    // The splat rides on the slice of the bit it landed on, and flies off with it.
    SceneNode* holder = m_shadowObject != nullptr ? m_shadowObject->Parent() : nullptr;
    if (holder == nullptr)
        holder = &top->Node();
    SceneNode* splat = m_splatPool.Take(index, top);
    if (splat == nullptr)
        return;
    splat->SetParent(holder, true);
    splat->SetPosition(m_shadowPoint + kSurfaceLift);
    splat->SetLocalRotation(Quat::Euler(-90.0f, rng.Range(0.0f, 360.0f), 0.0f));
    const float sx = rng.Range(0, 2) == 0 ? -1.0f : 1.0f;
    const float sy = rng.Range(0, 2) == 0 ? -1.0f : 1.0f;
    // Read after the parent is set, as the local scale depends on it. The random signs then mirror
    // the splat on either axis.
    const float size = splat->LocalScale().x;
    splat->SetLocalScale({sx * size, sy * size, size});
    splat->SetActive(true);
    top->AddSplat(*splat);
    m_splatPool.Placed(*splat, *top);
}

void Player::FollowWithCamera() {
    EasyGameCamera* rig = EasyGameCamera::Instance();
    if (rig == nullptr)
        return;
    SceneNode& rigNode = rig->Node();
    const Vec3 c = rigNode.Position();
    const Vec3 b = Node().Position();
    // The camera waits until the ball is more than the offset below it. With the camera at 20 and
    // the ball at -3, the target height is 17.
    if (c.y - b.y > m_cameraOffset) {
        const Vec3 target{c.x, b.y + m_cameraOffset, c.z};
        // Only a lower target is taken, so the camera does not rise with a bounce.
        if (target.y < m_cameraPoint.y)
            m_cameraPoint = target;
    }
    // Covers a tenth of what is left in each step: from 20 towards 17 it first moves to 19.7.
    rigNode.SetPosition(c + (m_cameraPoint - c) * 0.1f);
}

float Player::MusicPitch() const {
    return m_musicSource != nullptr ? m_musicSource->Pitch() : 1.0f;
}

}  // namespace tumbler
