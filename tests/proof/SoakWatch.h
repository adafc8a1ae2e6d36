#pragma once
// What a soak checks of the running game every frame, and what it counts: every slice of every pool
// is free, in the tower, or on its way back from a fly-apart that ends in bounded time; no transform
// holds a NaN or an infinity; and the live heap, nodes, routines and splats it reports stay bounded.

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

class SoakWatch {
public:
    // The longest a slice may stay out of the tower and out of the pool, in seconds of game time.
    static constexpr double kLongestFlight = 5.0;

    // The first broken rule of this frame, or "".
    std::string Check(World& world, const GameScene& scene);

private:
    std::string CheckSlices(double now, const GameScene& scene);
    std::unordered_map<const HelixSlice*, double> outSince_;
};

}  // namespace test
}  // namespace tumbler
