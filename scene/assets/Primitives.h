#pragma once
// Meshes and pictures the scene draws with, made by code at start-up: the ball's sphere pieces, soft
// discs for the shadow and the glow, splat blots, rounded panels. Deterministic, and cheap enough to
// build every run.

#include <memory>
#include <vector>

#include "platform/Mesh.h"
#include "platform/Sprite.h"

namespace tumbler {

// A sphere of the given radius cut into `pieces` wedges around the vertical axis, each with its own
// mesh centred on the sphere's centre (so the pieces assemble when placed at the origin).
std::vector<std::shared_ptr<Mesh>> SpherePieces(float radius, int pieces, int rings, int segmentsPerPiece);

// A sphere turned inside out: only its far inside faces the camera, so drawn a little larger around a
// ball it shows as an outline that follows the ball's every squash.
std::shared_ptr<Mesh> InsideOutSphere(float radius, int rings, int segments);
// A soft round spot: alpha 1 inside `hardness` of the radius, falling smoothly to 0 at the edge.
std::shared_ptr<Sprite> SoftDisc(int size, float hardness, const char* name);
// A soft halo: clear inside `hole` of the radius, full just outside it, falling smoothly to 0 at the
// edge.
std::shared_ptr<Sprite> Halo(int size, float hole, const char* name);
// A blot with a wobbly edge and a few droplets around it; the seed picks the shape.
std::shared_ptr<Sprite> SplatBlot(int size, unsigned seed, const char* name);
// A rounded rectangle for panels and buttons: white, corner radius in pixels, antialiased edge.
std::shared_ptr<Sprite> RoundedRect(int width, int height, int radius, const char* name);
// A rounded rectangle with fully round ends, made at the size it is shown at: a pill stretched to
// another shape turns its ends into ellipses.
std::shared_ptr<Sprite> Pill(int width, int height, const char* name);
// A comet's tail, head down: full width and alpha at the bottom row, narrowing and fading to nothing at
// the top, with a round head; antialiased edges.
std::shared_ptr<Sprite> Streak(int width, int height, const char* name);
// A round band, antialiased on both edges; thickness is a part of the radius (0..1).
std::shared_ptr<Sprite> Ring(int size, float thickness, const char* name);

}  // namespace tumbler
