// The game's icon, drawn here rather than shipped as a picture: a ball over a tower of ring slices,
// one of them with its dark piece and its gap, on the game's purple-to-pink backdrop. The maskable
// form has the backdrop to every edge and the picture shrunk into the safe zone (the middle circle of
// 80 % of the width), which every launcher's mask keeps.

const TOP = [0x2b, 0x17, 0x6b];
const BOTTOM = [0xe8, 0x3f, 0x7c];
const POLE = [0xf4, 0xe9, 0xff];
const RING_TOP = [0x5c, 0xe1, 0xe6];
const RING_SIDE = [0x2a, 0x8f, 0xa6];
const DARK_TOP = [0x26, 0x1c, 0x3a];
const DARK_SIDE = [0x14, 0x0e, 0x22];
const BALL = [0xff, 0xc8, 0x2e];
const BALL_SHADE = [0xf0, 0x7f, 0x1a];

const RINGS = [0.75, 0.615, 0.48];  // centres, lowest first: the upper ones are nearer and cover them
const RX = 0.3, RY = 0.075, HOLE_X = 0.085, HOLE_Y = 0.022, SIDE = 0.035;

function mix(a, b, t) {
  return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t];
}

// The maskable form's picture, as a share of the "any" form's: its farthest point (a ring's lower
// corner, 0.47 of the width from the middle) lands at 0.376, inside the safe zone's 0.4.
export const MASKABLE_SCALE = 0.8;

// The colour at (u, v), both 0..1 from the top-left corner; the picture drawn at `scale` about the middle.
function shade(u, v, scale = 1) {
  let c = mix(TOP, BOTTOM, v);
  u = 0.5 + (u - 0.5) / scale;
  v = 0.5 + (v - 0.5) / scale;
  if (Math.abs(u - 0.5) < 0.035 && v > 0.36 && v < 0.8) c = POLE;
  RINGS.forEach((cy, index) => {
    const dx = (u - 0.5) / RX, dy = (v - cy) / RY;
    const angle = Math.atan2(dy, dx);  // 0 to the right, growing downwards (towards the viewer)
    const gap = index === 2 && angle > -2.2 && angle < -1.45;
    const dark = index === 1 && angle > 0.35 && angle < 1.25;
    const outside = dx * dx + dy * dy > 1;
    const hole = ((u - 0.5) / HOLE_X) ** 2 + ((v - cy) / HOLE_Y) ** 2 <= 1;
    // The front side: below the top face's near edge, down by the slab's thickness.
    if (Math.abs(dx) <= 1) {
      const edge = cy + RY * Math.sqrt(1 - dx * dx);
      const sideAngle = Math.atan2(edge - cy, (u - 0.5) * RY / RX);
      const sideDark = index === 1 && sideAngle > 0.35 && sideAngle < 1.25;
      if (v > edge && v <= edge + SIDE) c = sideDark ? DARK_SIDE : RING_SIDE;
    }
    if (!outside && !hole && !gap) c = dark ? DARK_TOP : mix(RING_TOP, [255, 255, 255], 0.25 * (1 - Math.abs(dy)));
  });
  const bx = (u - 0.59) / 0.085, by = (v - 0.3) / 0.085;
  const r2 = bx * bx + by * by;
  if (r2 <= 1) {
    const light = Math.max(0, 1 - Math.hypot(bx + 0.35, by + 0.4) / 1.3);
    c = mix(BALL_SHADE, BALL, Math.min(1, 0.35 + light));
  }
  return c;
}

// size x size RGBA pixels, four by four samples each; { maskable: true } for the maskable form.
export function drawIcon(size, { maskable = false } = {}) {
  const scale = maskable ? MASKABLE_SCALE : 1;
  const n = 4;
  const out = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      let r = 0, g = 0, b = 0;
      for (let sy = 0; sy < n; sy++) {
        for (let sx = 0; sx < n; sx++) {
          const c = shade((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size, scale);
          r += c[0];
          g += c[1];
          b += c[2];
        }
      }
      const i = (y * size + x) * 4;
      out[i] = Math.round(r / (n * n));
      out[i + 1] = Math.round(g / (n * n));
      out[i + 2] = Math.round(b / (n * n));
      out[i + 3] = 255;
    }
  }
  return out;
}
