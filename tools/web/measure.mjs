// node tools/web/measure.mjs --deps <folder with node_modules/playwright-core>
//                            [--site [NAME=]DIR]... [--runs 5] [--chromium PATH] [--fill-seconds 8]
// How fast the web build starts on a phone and how much a first visit downloads, as a phone's player
// meets it: headless Chromium on a 412 x 915 viewport at 2.625 device pixels per CSS pixel, with touch.
// For each site (several are measured turn about, so a loaded machine weighs on each alike):
//   cold   a fresh browser profile (no cache, no service worker, no storage): the first visit
//   warm   the same profile again, the page coming from the service worker's copy
// and, for each load: the first drawn frame, when it is on screen (the next frame the browser begins)
// and the moment the game is playable (the ball moves), in
// ms after navigation, the longest main-thread task until then, and on a first visit how long its first
// touch waits for the frame that answers it. A first visit's bytes are every
// byte the server sent (headers and the service worker's copy included), once with brotli offered and
// once with gzip only. Then a few seconds of play give the frames per second and the 3D scene's render
// scale. Prints min / median of each and a Markdown table.
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from './serve.mjs';
import { CHROMIUM_ARGS, findChromium } from './chromium.mjs';

const VIEWPORT = { width: 412, height: 915 };
const DPR = 2.625;
const WAIT_MS = 30000;

function parseArgs(argv) {
  const out = { sites: [], runs: 5, deps: process.env.TUMBLER_WEB_DEPS, chromium: process.env.TUMBLER_CHROMIUM, fill: 8 };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i], v = argv[i + 1];
    if (a === '--site' && v) {
      const eq = v.indexOf('=');
      out.sites.push(eq > 0 ? { name: v.slice(0, eq), dir: resolve(v.slice(eq + 1)) } : { name: v, dir: resolve(v) });
      i++;
    } else if (a === '--runs' && v) {
      out.runs = Number(v);
      i++;
    } else if (a === '--deps' && v) {
      out.deps = v;
      i++;
    } else if (a === '--chromium' && v) {
      out.chromium = v;
      i++;
    } else if (a === '--fill-seconds' && v) {
      out.fill = Number(v);
      i++;
    } else {
      throw new Error(`unknown or incomplete option ${a}`);
    }
  }
  if (!(out.runs >= 1)) throw new Error('--runs wants a positive number');
  if (!out.deps) throw new Error('--deps <folder where npm installed tests/web/package.json> is missing');
  if (out.sites.length === 0) {
    const here = fileURLToPath(new URL('.', import.meta.url));
    out.sites.push({ name: 'site', dir: resolve(join(here, '..', '..', 'build', 'web', 'site')) });
  }
  return out;
}


// Runs in the page before its own scripts: notes long tasks and, every animation frame, whether the
// ball has moved since the frame before.
function probe() {
  const found = { longTasks: [], playable: null, shown: null };
  window.__measure = found;
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) found.longTasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
  } catch {}
  let lastY = null;
  const tick = (frameStart) => {
    const d = window.tumblerDebug;
    const s = d && d.ready() ? d.state() : null;
    // On screen: the browser begins no frame before it has handed over the one before (a page whose
    // frame waits on the GPU waits there), so the first frame begun after the first drawn one.
    const drawn = d ? d.firstFrameTime() : null;
    if (found.shown === null && drawn !== null && frameStart > drawn) found.shown = performance.now();
    if (s && s.framesDrawn > 0) {
      if (lastY !== null && s.ballY !== lastY) {
        found.playable = performance.now();
        return;
      }
      lastY = s.ballY;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The first touch of a page, a quick tap: how long until the frame that answers it (the one that
// starts the page's sound, too).
async function firstTouch(page) {
  await page.evaluate(() => {
    const m = window.__measure;
    window.addEventListener('touchstart', () => {
      m.down = performance.now();
      const n = window.tumblerDebug.state().framesDrawn;
      const wait = () => {
        if (window.tumblerDebug.state().framesDrawn > n) m.answered = performance.now();
        else requestAnimationFrame(wait);
      };
      requestAnimationFrame(wait);
    }, { capture: true, once: true });
  });
  await page.touchscreen.tap(VIEWPORT.width / 2, VIEWPORT.height / 2);
  await page.waitForFunction(() => window.__measure.answered, null, { timeout: WAIT_MS });
  return page.evaluate(() => window.__measure.answered - window.__measure.down);
}

async function load(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.__measure && window.__measure.playable !== null, null, { timeout: WAIT_MS });
  return page.evaluate(() => {
    const m = window.__measure;
    const first = window.tumblerDebug.firstFrameTime();
    const before = m.longTasks.filter(([start]) => start < m.playable);
    return {
      first,
      shown: m.shown,
      playable: m.playable,
      longest: before.reduce((a, [, d]) => Math.max(a, d), 0),
      // The task that draws the first frame is where start-up work lands; its length as the browser saw it.
      over100: before.filter(([, d]) => d > 100).length,
    };
  });
}

async function newContext(browser) {
  const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: DPR, hasTouch: true, isMobile: true });
  await context.addInitScript(probe);
  return context;
}

// A first visit until the service worker holds the offline copy: what a server sends a new player.
async function firstVisit(browser, server) {
  const context = await newContext(browser);
  try {
    const page = await context.newPage();
    const before = server.stats.bytesSent();
    const figures = await load(page, server.url);
    figures.touch = await firstTouch(page);
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    await page.waitForFunction(() => !navigator.serviceWorker || !!navigator.serviceWorker.controller, null, { timeout: WAIT_MS });
    await page.waitForTimeout(300);
    figures.bytes = server.stats.bytesSent() - before;
    // The first touch starts the sound: the audio context, the sources handed over, the clips read.
    await page.waitForTimeout(Math.max(0, 1500 - (await page.evaluate(() => performance.now() - window.__measure.down))));
    figures.afterTouch = await page.evaluate(() => {
      const m = window.__measure;
      return m.longTasks.filter(([start]) => start >= m.down && start < m.down + 1500).reduce((a, [, d]) => Math.max(a, d), 0);
    });
    return { context, page, figures };
  } catch (e) {
    await context.close();
    throw e;
  }
}

// Frames per second while the screen is held (the ball smashing down), and the render scale the
// page settled on.
async function fill(page, seconds) {
  await page.mouse.move(VIEWPORT.width / 2, VIEWPORT.height / 2);
  await page.mouse.down();
  const start = await page.evaluate(() => ({ n: window.tumblerDebug.state().framesDrawn, t: performance.now() }));
  await page.waitForTimeout(seconds * 1000);
  await page.mouse.up();
  return page.evaluate((s) => {
    const st = window.tumblerDebug.state();
    return {
      fps: (st.framesDrawn - s.n) / ((performance.now() - s.t) / 1000),
      sceneScale: st.sceneScale ?? 1,
      width: st.width,
      height: st.height,
    };
  }, start);
}

function stats(values) {
  const v = values.filter((x) => typeof x === 'number' && Number.isFinite(x)).sort((a, b) => a - b);
  if (v.length === 0) return { min: NaN, median: NaN };
  const mid = v.length >> 1;
  return { min: v[0], median: v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2 };
}

const ms = (x) => (Number.isFinite(x) ? Math.round(x).toLocaleString('en-US') : 'n/a');
const pair = (s, f = ms) => `${f(s.min)} / ${f(s.median)}`;

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const { chromium } = createRequire(join(resolve(args.deps), 'package.json'))('playwright-core');
  const browser = await chromium.launch({
    executablePath: findChromium(args.chromium),
    chromiumSandbox: process.getuid?.() !== 0,
    args: [...CHROMIUM_ARGS, '--autoplay-policy=document-user-activation-required'],
  });
  const results = [];
  try {
    for (const site of args.sites) {
      const br = await startServer({ dir: site.dir, port: 0 });
      const gz = await startServer({ dir: site.dir, port: 0, encodings: ['gzip'] });
      results.push({ site, br, gz, cold: [], warm: [], gzipBytes: [], fill: null });
    }
    for (let run = 0; run < args.runs; run++) {
      for (const r of results) {
        const visit = await firstVisit(browser, r.br);
        r.cold.push(visit.figures);
        console.log(`${r.site.name} cold ${run + 1}: ${JSON.stringify(visit.figures)}`);
        // The same profile once more: the page from the offline copy (the first one gone, so that
        // two games do not share the machine).
        await visit.page.close();
        const page = await visit.context.newPage();
        const warm = await load(page, r.br.url);
        r.warm.push(warm);
        console.log(`${r.site.name} warm ${run + 1}: ${JSON.stringify(warm)}`);
        if (run === args.runs - 1) r.fill = await fill(page, args.fill);
        await visit.context.close();
        const gzip = await firstVisit(browser, r.gz);
        r.gzipBytes.push(gzip.figures.bytes);
        await gzip.context.close();
      }
    }
  } finally {
    await browser.close();
    for (const r of results) {
      await r.br.close();
      await r.gz.close();
    }
  }

  console.log(`\n${VIEWPORT.width} x ${VIEWPORT.height} CSS pixels at DPR ${DPR}, ${args.runs} cold and ${args.runs} warm loads; min / median\n`);
  const rows = [
    ['first frame, cold (ms)', (r) => pair(stats(r.cold.map((x) => x.first)))],
    ['first frame, warm (ms)', (r) => pair(stats(r.warm.map((x) => x.first)))],
    ['first frame on screen (the next frame begun), cold (ms)', (r) => pair(stats(r.cold.map((x) => x.shown)))],
    ['first frame on screen, warm (ms)', (r) => pair(stats(r.warm.map((x) => x.shown)))],
    ['playable (the ball moves), cold (ms)', (r) => pair(stats(r.cold.map((x) => x.playable)))],
    ['playable, warm (ms)', (r) => pair(stats(r.warm.map((x) => x.playable)))],
    ['longest main-thread task until playable, cold (ms)', (r) => pair(stats(r.cold.map((x) => x.longest)))],
    ['first touch to the frame that answers it, cold (ms)', (r) => pair(stats(r.cold.map((x) => x.touch)))],
    ['longest main-thread task in the 1.5 s after the first touch (the sound starts), cold (ms)', (r) => pair(stats(r.cold.map((x) => x.afterTouch)))],
    ['first visit, brotli (bytes)', (r) => pair(stats(r.cold.map((x) => x.bytes)))],
    ['first visit, gzip only (bytes)', (r) => pair(stats(r.gzipBytes))],
    ['frames per second while held', (r) => (r.fill ? r.fill.fps.toFixed(1) : 'n/a')],
    ['3D scene render scale, canvas', (r) => (r.fill ? `${r.fill.sceneScale.toFixed(2)}, ${r.fill.width} x ${r.fill.height}` : 'n/a')],
  ];
  console.log(`| | ${results.map((r) => r.site.name).join(' | ')} |`);
  console.log(`|---|${results.map(() => '---').join('|')}|`);
  for (const [label, cell] of rows) console.log(`| ${label} | ${results.map(cell).join(' | ')} |`);
}

main().catch((e) => {
  console.error(`measure: ${e.stack || e.message}`);
  process.exit(1);
});
