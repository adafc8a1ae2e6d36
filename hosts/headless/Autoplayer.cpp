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
bool IsObstacle(const SceneNode& node) {
    return node.Name().find("Obstacle") != std::string::npos;
}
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
    const double waitedSince = waitingSince_;
    waitingSince_ = -1.0;  // only the decisions below count as waiting
    if (game.m_reviveMenu != nullptr && game.m_reviveMenu->ActiveSelf()) {
        // Let go first, so the press on the control is a fresh touch.
        d.takeContinue = releasedForContinue_;
        if (d.takeContinue)
            target_ = game.Points() + 10;
        releasedForContinue_ = true;
        return d;
    }
    releasedForContinue_ = false;
    if (!game.GameInProgress()) {
        target_ = -1;
        return d;
    }
    if (target_ < 0)
        target_ = random_.Range(minTarget_, maxTarget_ + 1);
    if (!game.LevelReady())
        return d;
    if (game.m_feverActive != nullptr && game.m_feverActive->Value) {
        d.hold = true;
        return d;
    }
    // The tower turns under the ball while it falls: look a little ahead and behind along the ring,
    // on the top slice and on the one below it.
    const Vec3 ball = scene.ball->Node().Position();
    bool safe = true;
    bool topSafe = true;  // the top slice straight under the ball, the least it needs
    for (float lead : {0.0f, 9.0f, -5.0f}) {
        Vec3 probe = RotateAboutY({ball.x, ball.y + 1.0f, ball.z}, lead);
        float topY = 0.0f, nextY = 0.0f;
        const bool topObstacle = ObstacleUnder(world, probe, topY);
        if (lead == 0.0f)
            topSafe = !topObstacle;
        if (topObstacle || ObstacleUnder(world, {probe.x, topY - 2.2f, probe.z}, nextY)) {
            safe = false;
            break;
        }
    }
    // Below its score it smashes while that is safe; past it, only when that ends the game.
    const bool past = game.Points() >= target_;
    const bool ready = past ? !safe : safe;
    const double now = world.Clock().RealtimeSinceStartup();
    waitingSince_ = ready || waitedSince < 0.0 ? now : waitedSince;
    d.hold = ready;
    // Two rings whose gaps never line up, or a stretch without obstacles, may never bring the moment
    // it waits for (nor may a turn per frame that aliases with the segments), so after a while it
    // takes one ring on a tap: any ring past its score, the top ring when that is clear below it.
    if (!ready && now - waitingSince_ >= kLongestWait) {
        d.hold = past || topSafe;
        if (d.hold)
            waitingSince_ = now;
    }
    return d;
}

}  // namespace tumbler
