#pragma once
// A built-in player: holds while the bits under the ball are safe, lets go before an obstacle, holds
// through the fever, and takes the continue when it is offered. The soak test's player and the attract
// mode; it reads the world as a player's eyes would, through the ball's position and ray casts.

#include <cstdint>

#include "platform/Random.h"
#include "platform/Vector.h"

namespace tumbler {

struct GameScene;
class World;

class Autoplayer {
public:
    // Plays each game up to a score drawn between the two bounds, then looks for an obstacle to end
    // it, as a person's games end; the continue raises the score it aims for. Its own random source
    // leaves the world's sequence alone.
    explicit Autoplayer(std::uint64_t seed = 1, int minTarget = 30, int maxTarget = 300)
        : random_(seed ^ 0x5eedf00dULL), minTarget_(minTarget), maxTarget_(maxTarget) {}

    struct Decision {
        bool hold = false;
        bool takeContinue = false;
    };

    Decision Decide(World& world, const GameScene& scene);

private:
    // Seconds of waiting for an obstacle past its score before it smashes a ring anyway.
    static constexpr double kLongestWait = 3.0;

    // Whether the ring under a point of the ball's column is an obstacle there.
    bool ObstacleUnder(World& world, Vec3 from, float& hitY) const;
    bool releasedForContinue_ = false;
    // Since when it has waited for its moment to smash (real time); negative while it is not waiting.
    double waitingSince_ = -1.0;
    Random random_;
    int minTarget_;
    int maxTarget_;
    int target_ = -1;
};

}  // namespace tumbler
