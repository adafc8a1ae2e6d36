/*
 * Each step starts from the regular scale, stretches it by the speed measured from the ball's last
 * position, and lets a squash replace the stretch while the bottom marker is below the contact
 * point. The ball's position is stored last, for the next step's speed.
 */
#include "tower/VeloticySquishAndSquash.h"

#include "platform/CloneMap.h"
#include "platform/World.h"
#include "tower/IBallGame.h"
#include "tower/Player.h"

namespace tumbler {

void VeloticySquishAndSquash::FixedUpdate() {
    if (m_player == nullptr)
        return;
    SceneNode& sphere = Node();
    const float dt = GetWorld().Clock().DeltaTime();
    const Vec3 ball = m_player->Node().Position();
    const float v = dt > 0.0f ? Distance(ball, m_prevPosition) / dt : 0.0f;
    sphere.SetLocalScale(m_regularSphereScale);
    // Stretching starts above 20 units a second; at 30 it is halfway, 1.75 wide and 2.75 high.
    if (v > 20.0f)
        sphere.SetLocalScale(Lerp(m_regularSphereScale, m_fastSphereScale, (v - 20.0f) / 20.0f));
    if (Squashes()) {
        const SceneNode& bottom = *m_player->BottomPoint();
        const Vec3 contact = m_player->ShadowPoint();
        r1 = Distance(sphere.Position(), contact);
        r2 = Distance(bottom.Position(), contact);
        total = r1 + r2;
        // The total can't be 0, as the marker is strictly below the contact. With r1 at 1 and r2
        // at 0.25 this is 0.2, a height of 1.8.
        progress = r2 / total;
        sphere.SetLocalScale(Lerp(m_regularSphereScale, m_minSphereScale, progress));
        // Read after the new scale: the lift puts the flattened bottom back on the ball's position.
        sphere.SetLocalPosition(sphere.LocalPosition() + Vec3::Up() * (ball.y - bottom.Position().y));
    }
    m_prevPosition = ball;
}

bool VeloticySquishAndSquash::Squashes() const {
    if (m_smashingActive != nullptr && m_smashingActive->Value)
        return false;
    const SceneNode* bottom = m_player->BottomPoint();
    if (bottom == nullptr || !(bottom->Position().y < m_player->ShadowPoint().y))
        return false;
    const IBallGame* game = m_player->Game();
    return game == nullptr || !game->GameIsOver();
}

void VeloticySquishAndSquash::RemapReferences(const CloneMap& map) {
    map.Apply(m_player);
}

}  // namespace tumbler
