/*
 * Checks a running game's slices, transforms and routines once a frame and reports the first
 * broken rule as text, with an empty string for a good frame. Check goes through CheckSlices
 * first, then walks the node trees, then looks at the scheduler. CheckSlices remembers between
 * calls when each slice went out, so one SoakWatch has to follow one world from frame to frame.
 * LiveHeapBytes and CountGrownSlices keep no state; a test takes their numbers at two moments and
 * compares them.
 */
#include "SoakWatch.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "game/Tumbler.h"
#include "geometry/HelixSlice.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "tower/Player.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces ASan with this macro, Clang through __has_feature. That call sits in an #if of its
// own because a preprocessor without it could not parse the expression.
#define TUMBLER_PROOF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUMBLER_PROOF_ASAN 1
#endif
#endif

#ifdef TUMBLER_PROOF_ASAN
// From the sanitizer's runtime; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace tumbler::test {

std::size_t LiveHeapBytes() {
#ifdef TUMBLER_PROOF_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(Quat q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

std::string TransformProblem(const SceneNode& node) {
    if (!Finite(node.LocalPosition()) || !Finite(node.LocalRotation()) || !Finite(node.LocalScale()))
        return "node \"" + node.Name() + "\" has a local transform that is not finite";
    // Finite local values can still multiply up to an infinite world position through the parents,
    // hence this second test. It is limited to active nodes, but the walk below still checks the
    // local transforms of inactive ones.
    if (node.ActiveInHierarchy() && !Finite(node.Position()))
        return "node \"" + node.Name() + "\" has a world position that is not finite";
    for (const SceneNode* child : node.Children()) {
        std::string problem = TransformProblem(*child);
        if (!problem.empty())
            return problem;
    }
    return {};
}

}  // namespace

std::string SoakWatch::CheckSlices(double now, const GameScene& scene) {
    const Tumbler& game = *scene.game;
    const auto& pools = game.SlicesPools();
    const auto& current = pools.at(static_cast<std::size_t>(game.CurrentSliceTheme()));
    const auto& tower = game.SlicesList();
    if (tower.size() > current.size())
        return "the tower holds more slices than its pool";
    if (game.GameInProgress() && game.LevelReady() && !game.GameIsOver() && tower.empty())
        return "a frame of play with an empty tower";
    for (const auto& pool : pools) {
        if (pool.size() > kMostSlicesPerPool)
            return "a pool grew past what the fastest pace needs";
    }
    std::unordered_set<const HelixSlice*> inTower;
    for (const HelixSlice* s : tower) {
        // insert reports false for a pointer already in the set. The finished set also tells the
        // pool loop below which slices are standing.
        if (!inTower.insert(s).second)
            return "a slice stands in the tower twice";
        if (std::find(current.begin(), current.end(), s) == current.end())
            return "a slice of the tower is not of the current pool";
        if (!s->Active() || !s->Node().ActiveSelf())
            return "a slice of the tower is free or hidden";
    }
    std::size_t splats = 0;
    for (const auto& pool : pools) {
        for (const HelixSlice* s : pool) {
            splats += s->m_splats.size();
            // Back in the tower or free again, a slice loses its recorded time, so its next flight
            // is measured from its own start.
            if (inTower.count(s) != 0 || !s->Active()) {
                outSince_.erase(s);
                continue;
            }
            // try_emplace keeps the time already stored, so since is the first frame the slice was
            // seen out. First seen at 12.0, it still passes at 17.0 and is reported at 17.1.
            const double since = outSince_.try_emplace(s, now).first->second;
            if (now - since > kLongestFlight)
                return "a slice left the tower and never came back to its pool";
        }
    }
    if (splats > scene.ball->Splats().CloneCount())
        return "more splats on the slices than the splat pool holds";
    return {};
}

GrownSlices CountGrownSlices(const GameScene& scene) {
    GrownSlices grown;
    // A negative size would turn into a huge unsigned number and the loop would count nothing;
    // clamped to 0, every slice counts as grown.
    const auto built = static_cast<std::size_t>(std::max(scene.game->m_slicesPoolSize, 0));
    for (const auto& pool : scene.game->SlicesPools()) {
        // Relies on pools growing at their end: with 30 built and 32 in the pool, slices 30 and 31
        // are counted.
        for (std::size_t i = built; i < pool.size(); ++i) {
            const HelixSlice& slice = *pool[i];
            // One node for the slice itself and one for each bit, so 8 bits make 9. Splats hanging
            // below are left out.
            grown.nodes += 1 + slice.Bits().size();
            grown.components += slice.Node().Components().size();
            for (const auto& bit : slice.Bits())
                grown.components += bit->MeshObject->Components().size();
        }
    }
    return grown;
}

std::string SoakWatch::Check(World& world, const GameScene& scene) {
    std::string problem = CheckSlices(world.Clock().Time(), scene);
    if (!problem.empty())
        return problem;
    for (const SceneNode* root : world.Roots()) {
        problem = TransformProblem(*root);
        if (!problem.empty())
            return problem;
    }
    if (world.Routines().RunningCount() > RoutineScheduler::kReserved)
        return "more routines run than the scheduler has room for";
    return {};
}

}  // namespace tumbler::test
