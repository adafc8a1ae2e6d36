// node tools/web/assemble-site.mjs --app <folder of tumbler.js and tumbler.wasm> --page <hosts/web/page> --out <site>
//   [--wasm <file>]: the wasm to serve, if not the one beside the loader
// Puts together everything the web server serves, and nothing else: the page, the loader and the
// wasm, the manifest, the icons (drawn here) and the service worker with the list of files to keep
// offline and a version taken from their contents.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { drawIcon } from './icon.mjs';
import { encodePng } from './png.mjs';

function option(name) {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) {
    console.error(`assemble-site: missing ${name} <folder>`);
    process.exit(2);
  }
  return process.argv[i + 1];
}

// The loader as emscripten leaves it without the closure compiler has only its white space taken out;
// terser (Debian's node-terser) also shortens its names and folds its constants, a fifth less to
// download. Names the page or the wasm reach it by are properties and strings, which it leaves be.
async function minified(source) {
  let terser;
  try {
    // Debian keeps terser and the modules it needs in /usr/share/nodejs, which NODE_PATH names.
    terser = createRequire(import.meta.url)('terser');
  } catch (e) {
    console.error(`assemble-site: terser is missing (Debian package node-terser, NODE_PATH=/usr/share/nodejs): ${e.message}`);
    process.exit(1);
  }
  // Its top level is the page's own script scope, so its names are shortened too, all but `Module`,
  // which the page sets before the loader runs; nothing else outside the loader names them (the page's
  // hooks are properties: tumblerDebug, Module["..."]).
  const result = await terser.minify(source, {
    ecma: 2017,
    toplevel: true,
    compress: { passes: 2, top_retain: ['Module'] },
    mangle: { reserved: ['Module'] },
    format: { comments: false },
  });
  return result.code;
}

const app = option('--app');
const page = option('--page');
const out = option('--out');

rmSync(out, { recursive: true, force: true });
mkdirSync(join(out, 'icons'), { recursive: true });
copyFileSync(process.argv.includes('--wasm') ? option('--wasm') : join(app, 'tumbler.wasm'), join(out, 'tumbler.wasm'));
writeFileSync(join(out, 'tumbler.js'), await minified(readFileSync(join(app, 'tumbler.js'), 'utf8')));
for (const f of ['index.html', 'manifest.webmanifest']) copyFileSync(join(page, f), join(out, f));
for (const size of [48, 192, 512]) {
  writeFileSync(join(out, 'icons', `icon-${size}.png`), encodePng(size, size, drawIcon(size)));
}
writeFileSync(join(out, 'icons', 'icon-maskable-512.png'), encodePng(512, 512, drawIcon(512, { maskable: true })));

// What the offline copy keeps: what the game needs to start and play. './' is the page as the
// manifest's start address names it (index.html under another name: kept once, not twice); the tab's
// icon is the small one (a tab shows 16 to 32 pixels, 48 covers a pixel ratio of 3); the large icons
// are for installing, which the browser fetches itself, and would only add to a first visit.
const files = ['./', 'tumbler.js', 'tumbler.wasm', 'manifest.webmanifest', 'icons/icon-48.png'];
const hash = createHash('sha256');
for (const f of [...files.slice(1), 'index.html', 'icons/icon-192.png', 'icons/icon-512.png',
  'icons/icon-maskable-512.png']) {
  hash.update(f).update(readFileSync(join(out, f)));
}
const worker = readFileSync(join(page, 'sw.js'), 'utf8')
  .replace('@VERSION@', hash.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(files));
writeFileSync(join(out, 'sw.js'), worker);
console.log(`assemble-site: ${out}`);
