#pragma once
// A small stand-in for the game's scene, built from plain code, for the renderer's tests, its
// benchmark, screenshots while tuning the look, and `tumbler --demo`: a camera rig with a camera child,
// the backdrop quad on the "Background" layer, a turning tower of ring slices with obstacle bits, a
// ball with its glow, shadow, splats and particles, a user interface with the points label, a
// progress bar, a fever meter and a pause button, and a fade overlay. It follows the game's layout
// (slice i at height -2.5 i, turned -5 i degrees; the ball at x 0, z -7) so what looks right here
// looks right in the game.

#include <array>
#include <vector>

#include "platform/Color.h"
#include "platform/Vector.h"

namespace tumbler {

class World;
class SceneNode;
class TextLabel;
class Image;

// The framing tuned on screenshots at 9:16 and 3:4: the rig above and in front of the ball on the -z
// side, pitched down, so the ball sits low in the upper third with the slices below it in view. The
// game's scene takes the same values for its rig (the rig's height is the game's to move).
inline constexpr Vec3 kDemoRigPosition{0.0f, 20.0f, -40.0f};
inline constexpr float kDemoRigPitch = 36.0f;
inline constexpr float kDemoFieldOfView = 60.0f;

struct DemoScheme {
    std::array<ColorF, 2> background;  // top, bottom
    std::array<ColorF, 3> regular;     // top face, outer wall, inner wall
    std::array<ColorF, 3> obstacle;
    ColorF ball;
};

// Five schemes of different moods, as the content's zones would switch between.
const std::vector<DemoScheme>& DemoSchemes();

struct DemoOptions {
    int scheme = 0;
    int slices = 24;
    int segments = 8;
    int stepsPerSegment = 6;
    bool userInterface = true;
    bool turning = true;  // a component turns the tower and bounces the ball
    Vec3 rigPosition = kDemoRigPosition;
    float rigPitch = kDemoRigPitch;
    float fieldOfView = kDemoFieldOfView;
};

struct DemoScene {
    SceneNode* rig = nullptr;
    SceneNode* camera = nullptr;
    SceneNode* background = nullptr;
    SceneNode* tower = nullptr;
    SceneNode* ball = nullptr;
    SceneNode* canvas = nullptr;
    TextLabel* points = nullptr;
    Image* progress = nullptr;
    Image* fever = nullptr;
    SceneNode* fade = nullptr;
};

DemoScene BuildDemoScene(World& world, const DemoOptions& options = {});

}  // namespace tumbler
