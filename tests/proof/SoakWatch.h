#pragma once
// What a soak checks of the running game every frame, and what it counts: every slice of every pool
// is free, in the tower, or on its way back from a fly-apart that ends in bounded time; no frame of
// play finds the tower empty; a pool grows only as far as the fastest pace needs; no transform holds
// a NaN or an infinity; and the live heap, nodes, routines and splats it reports stay bounded.

#include <cstddef>
#include <string>
#include <unordered_map>

namespace tumbler {

class HelixSlice;
class World;
struct GameScene;

namespace test {

// The bytes the program has allocated and not freed (the sanitizer's count under ASan).
std::size_t LiveHeapBytes();

// The nodes and components of the slices a pool took on beyond the size it was built with.
struct GrownSlices {
    std::size_t nodes = 0;
    std::size_t components = 0;
};
GrownSlices CountGrownSlices(const GameScene& scene);

class SoakWatch {
public:
    // The longest a slice may stay out of the tower and out of the pool, in seconds of game time.
    static constexpr double kLongestFlight = 5.0;
    // The most slices one pool may ever need: the ball clears at most one slice a physics step (50 a
    // second) and a break flies for a second and a few frames; the tower's 29 slices; and a restart
    // during the end of a game, which stacks a fresh tower while the burst one is still flying.
    static constexpr std::size_t kMostSlicesPerPool = 55 + 29 + 29;

    // The first broken rule of this frame, or "".
    std::string Check(World& world, const GameScene& scene);

private:
    std::string CheckSlices(double now, const GameScene& scene);
    std::unordered_map<const HelixSlice*, double> outSince_;
};

}  // namespace test
}  // namespace tumbler
