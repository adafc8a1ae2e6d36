// The desktop's icons, in the hicolor theme's layout: the web page's icon (tools/web/icon.mjs) drawn
// at each size a desktop asks for. The PNGs are kept in the tree, so that building the game needs no
// Node.js; the test suite runs this with --check, which fails when a drawing and its file differ.
//
//   node packaging/draw-icons.mjs           writes packaging/icons/hicolor/<N>x<N>/apps/<id>.png
//   node packaging/draw-icons.mjs --check   compares their pixels with the drawing instead
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { drawIcon } from '../tools/web/icon.mjs';
import { encodePng } from '../tools/web/png.mjs';

export const APP_ID = 'io.github.tumbler.Tumbler';
export const SIZES = [16, 32, 48, 64, 128, 256, 512];

const root = join(dirname(fileURLToPath(import.meta.url)), 'icons', 'hicolor');

// The RGBA pixels of a PNG as encodePng writes it (8-bit RGBA, one IDAT, no filter on any row).
function pixels(png) {
  let offset = 8;
  const idat = [];
  let width = 0;
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const data = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') width = data.readUInt32BE(0);
    if (type === 'IDAT') idat.push(data);
    offset += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(idat));
  const stride = width * 4 + 1;
  const out = Buffer.alloc((rows.length / stride) * width * 4);
  for (let y = 0; y * stride < rows.length; y++) {
    if (rows[y * stride] !== 0) throw new Error('a filtered row: not a file this script wrote');
    rows.copy(out, y * width * 4, y * stride + 1, (y + 1) * stride);
  }
  return out;
}

const check = process.argv.includes('--check');
let stale = 0;
for (const size of SIZES) {
  const file = join(root, `${size}x${size}`, 'apps', `${APP_ID}.png`);
  const drawn = drawIcon(size);
  if (check) {
    if (!existsSync(file) || !pixels(readFileSync(file)).equals(Buffer.from(drawn.buffer))) {
      console.error(`${file}: missing or not the drawing at ${size} px; run node packaging/draw-icons.mjs`);
      stale++;
    }
  } else {
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, encodePng(size, size, drawn));
  }
}
process.exit(stale === 0 ? 0 : 1);
