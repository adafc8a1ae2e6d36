#pragma once
// Plain-code shapes of the demo scene: ring bits, a sphere, the backdrop quad, and sprites.

#include <array>
#include <string>

#include "platform/Color.h"
#include "platform/Mesh.h"
#include "platform/Sprite.h"

namespace tumbler {

// A ring segment from angle a0 to a1 (degrees, the world's y rotation) between two radii, its top at
// y 0 and its bottom at -height; colours: top and bottom, outer wall and caps, inner wall.
Mesh MakeRingBit(float innerRadius, float outerRadius, float height, float a0, float a1, int steps,
                 const std::array<ColorF, 3>& palette);
Mesh MakeSphere(float radius, int rings, int segments);
// The backdrop quad of the game: corners (-1, 1), (1, 1), (1, -1), (-1, -1); top colour above.
Mesh MakeBackdrop(ColorF top, ColorF bottom);
// A white disc whose edge softens over `softness` of its radius (alpha carries the shape).
Sprite MakeSoftDisc(const std::string& name, int size, float softness);
// A white blot with a few lobes, for splats.
Sprite MakeSplat(const std::string& name, int size, int lobes);

}  // namespace tumbler
