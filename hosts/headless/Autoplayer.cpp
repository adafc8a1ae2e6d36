#include "hosts/headless/Autoplayer.h"

#include <string>

#include "game/Tumbler.h"
#include "platform/MeshCollider.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "tower/Player.h"

namespace tumbler {

namespace {
bool IsObstacle(const SceneNode& node) { return node.Name().find("Obstacle") != std::string::npos; }
}  // namespace

bool Autoplayer::ObstacleUnder(World& world, Vec3 from, float& hitY) const {
    RaycastHit hit;
    if (!world.Service<Physics>().Raycast(from, Vec3::Down(), 40.0f, hit)) {
        hitY = from.y - 40.0f;
        return false;
    }
    hitY = hit.point.y;
    return hit.collider != nullptr && IsObstacle(hit.collider->Node());
}

Autoplayer::Decision Autoplayer::Decide(World& world, const GameScene& scene) {
    Decision d;
    Tumbler& game = *scene.game;
    if (game.m_reviveMenu != nullptr && game.m_reviveMenu->ActiveSelf()) {
        // Let go first, so the press on the control is a fresh touch.
        d.takeContinue = releasedForContinue_;
        if (d.takeContinue) target_ = game.Points() + 10;
        releasedForContinue_ = true;
        return d;
    }
    releasedForContinue_ = false;
    if (!game.GameInProgress()) {
        target_ = -1;
        return d;
    }
    if (target_ < 0) target_ = random_.Range(minTarget_, maxTarget_ + 1);
    if (!game.LevelReady()) return d;
    if (game.m_feverActive != nullptr && game.m_feverActive->Value) {
        d.hold = true;
        return d;
    }
    // The tower turns under the ball while it falls: look a little ahead and behind along the ring,
    // on the top slice and on the one below it.
    const Vec3 ball = scene.ball->Node().Position();
    bool safe = true;
    for (float lead : {0.0f, 9.0f, -5.0f}) {
        Vec3 probe = RotateAboutY({ball.x, ball.y + 1.0f, ball.z}, lead);
        float topY = 0.0f, nextY = 0.0f;
        if (ObstacleUnder(world, probe, topY) || ObstacleUnder(world, {probe.x, topY - 2.2f, probe.z}, nextY)) {
            safe = false;
            break;
        }
    }
    // Past its score it only smashes when that ends the game.
    d.hold = game.Points() < target_ ? safe : !safe;
    return d;
}

}  // namespace tumbler
