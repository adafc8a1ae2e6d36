// The web build in headless Chromium, served as a phone would get it: it loads and draws its
// backdrop, a touch smashes a slice, sound starts with that touch and stops while the page is hidden,
// the sound switch outlives a reload, the page starts again with the network gone after a first
// visit, a lost WebGL context comes back, and the privacy policy opens apart from the game. The
// page's debug hook (window.tumblerDebug) reads what the game shows. Figures (first frame, transfer
// size, heap) are printed, never compared with a clock. Playwright starts Chromium on a fresh profile.
//
// TUMBLER_WEB_SITE: the assembled site; TUMBLER_WEB_DEPS: the folder where npm installed this
// folder's package.json; TUMBLER_CHROMIUM: the browser, else `chromium` on PATH.
import assert from 'node:assert/strict';
import { accessSync, constants, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { delimiter, join } from 'node:path';
import { after, before, test } from 'node:test';
import { startServer } from '../../tools/web/serve.mjs';

const site = process.env.TUMBLER_WEB_SITE;
const deps = process.env.TUMBLER_WEB_DEPS;
assert.ok(site && deps, 'set TUMBLER_WEB_SITE and TUMBLER_WEB_DEPS (tests/web/run-web-tests.sh does)');
const { chromium } = createRequire(join(deps, 'package.json'))('playwright-core');

const WAIT = { timeout: 30000 };
const BUDGET_BYTES = 500 * 1024;

function findChromium() {
  if (process.env.TUMBLER_CHROMIUM) return process.env.TUMBLER_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath: findChromium(),
    // Chromium's sandbox cannot start as root; everyone else keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      // As in a browser of a person: no sound before the page is touched (headless allows it).
      '--autoplay-policy=document-user-activation-required',
    ],
  });
});

after(async () => {
  await browser?.close();
});

// A phone: portrait, two device pixels per CSS pixel, a touch screen.
async function phone() {
  return browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
}

function watch(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  return errors;
}

const state = (page) => page.evaluate(() => window.tumblerDebug && window.tumblerDebug.state());

async function waitForGame(page, more = 'true') {
  await page.waitForFunction(`(() => { const s = window.tumblerDebug && window.tumblerDebug.state();
    return s && s.framesDrawn > 2 && (${more}); })()`, null, WAIT);
  return state(page);
}

// The centre of a named control in page coordinates, once it is live.
async function controlCentre(page, name) {
  await page.waitForFunction((n) => {
    const c = window.tumblerDebug.control(n);
    return c && c.live;
  }, name, WAIT);
  return page.evaluate((n) => {
    const c = window.tumblerDebug.control(n);
    const scale = window.tumblerDebug.state().pixelScale;
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.left + (c.x + c.width / 2) / scale, y: box.top + (c.y + c.height / 2) / scale };
  }, name);
}

// Clicks the control with the mouse until the game shows the effect: a window still fading in takes
// no clicks, and the effect is what counts.
async function clickUntil(page, name, effect) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const p = await controlCentre(page, name);
    await page.mouse.click(p.x, p.y);
    try {
      await page.waitForFunction(effect, null, { timeout: 3000 });
      return;
    } catch {}
  }
  assert.fail(`clicking ${name} did nothing`);
}

function column(samples, fx) {
  return samples.filter((s) => s[0] === fx && s[1] <= 0.7).map((s) => s.slice(2, 5));
}

test('the page loads and draws the backdrop gradient', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const errors = watch(page);
    const response = await page.goto(server.url);
    assert.equal(response.status(), 200);
    const s = await waitForGame(page);
    assert.equal(s.width, 780, 'the canvas is its CSS size times the device pixel ratio');
    assert.equal(s.height, 1688);

    const samples = await page.evaluate(() => window.tumblerDebug.sample());
    assert.ok(Array.isArray(samples) && samples.length > 0, 'the canvas can be read back');
    // The screen's edges show the backdrop: the same colour left and right at each height, and a
    // different one at the top than further down.
    const left = column(samples, 0.02), right = column(samples, 0.98);
    const distance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
    left.forEach((c, i) => assert.ok(distance(c, right[i]) <= 12, `row ${i}: ${c} on the left, ${right[i]} on the right`));
    assert.ok(left.some((c) => c[0] + c[1] + c[2] > 60), `the backdrop is not black: ${JSON.stringify(left)}`);
    assert.ok(distance(left[0], left[left.length - 1]) >= 20, `a gradient from top to bottom: ${JSON.stringify(left)}`);
    for (let ch = 0; ch < 3; ch++) {
      const rising = left[left.length - 1][ch] >= left[0][ch];
      for (let i = 1; i < left.length; i++) {
        const step = left[i][ch] - left[i - 1][ch];
        assert.ok(rising ? step >= -3 : step <= 3, `channel ${ch} runs one way down the screen: ${JSON.stringify(left)}`);
      }
    }
    const marks = await page.evaluate(() => ({ first: window.tumblerDebug.firstFrameTime(), ...window.tumblerDebug.marks() }));
    console.log(`figure: first frame ${marks.first.toFixed(0)} ms after navigation ` +
                `(loader ${marks.loader?.toFixed(0)}, wasm ${marks.wasm?.toFixed(0)}, data ${marks.data?.toFixed(0)}, ` +
                `host ${marks.host?.toFixed(0)}, scene ${marks.scene?.toFixed(0)})`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('a tap on the canvas smashes the top slice', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const errors = watch(page);
    await page.goto(server.url + '?seed=1');
    const ready = await waitForGame(page, 's.levelReady && s.inProgress');
    assert.equal(ready.points, 0);
    const heapAtStart = ready.heapBytes;
    await page.touchscreen.tap(195, 422);
    await page.waitForFunction(() => window.tumblerDebug.state().points >= 1, null, WAIT);

    // Hold down for a while: the game plays on with the heap it was given at start.
    const topBefore = (await state(page)).heapTop;
    await page.mouse.move(195, 422);
    await page.mouse.down();
    await page.waitForTimeout(3000);
    await page.mouse.up();
    const played = await state(page);
    assert.equal(played.heapBytes, heapAtStart, 'the wasm heap never grows');
    console.log(`figure: heap ${played.heapBytes} bytes fixed at start; ${played.heapInUse} in use after play, ` +
                `break ${topBefore} before holding and ${played.heapTop} after, ${played.points} points`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

// What a browser does when its tab goes to the background (headless pages never are).
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('sound starts with the first touch, and the game rests silent while the page is hidden', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const errors = watch(page);
    // Read through the protocol without a user gesture: playwright's own evaluate counts as one, and
    // would let the page start its sound untouched.
    const cdp = await context.newCDPSession(page);
    const quiet = async (expression) =>
      (await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false })).result.value;
    await page.goto(server.url + '?seed=1');
    for (let i = 0; i < 300 && !(await quiet('!!(window.tumblerDebug && window.tumblerDebug.state()?.levelReady)')); i++) {
      await new Promise((r) => setTimeout(r, 100));
    }
    const before = await quiet('window.tumblerDebug.audio()');
    assert.ok(before.length > 0 && before.every((s) => s === 'suspended'), `no sound before a touch: ${before}`);
    await page.touchscreen.tap(195, 422);
    await page.waitForFunction(() => window.tumblerDebug.audio().every((s) => s === 'running'), null, WAIT);

    await setHidden(page, true);
    await page.waitForFunction(() => window.tumblerDebug.state().hidden &&
                               window.tumblerDebug.audio().every((s) => s === 'suspended'), null, WAIT);
    const away = await state(page);
    await page.waitForTimeout(500);
    const later = await state(page);
    assert.equal(later.framesDrawn, away.framesDrawn, 'no frames while hidden');
    assert.equal(later.t, away.t, 'the game\'s time stands still');
    assert.equal(later.timeScale, 0);

    await setHidden(page, false);
    await page.waitForFunction((n) => {
      const s = window.tumblerDebug.state();
      return !s.hidden && s.framesDrawn > n + 2 && window.tumblerDebug.audio().every((a) => a === 'running');
    }, away.framesDrawn, WAIT);
    assert.equal((await state(page)).timeScale, 1, 'the game goes on where it stopped');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('the sound switch survives a reload', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const errors = watch(page);
    await page.goto(server.url + '?seed=1');
    const first = await waitForGame(page, 's.levelReady');
    assert.equal(first.muted, false, 'sound is on at the first visit');

    await clickUntil(page, 'ButtonPause', () => window.tumblerDebug.control('ButtonSettings')?.live);
    await clickUntil(page, 'ButtonSettings', () => window.tumblerDebug.control('ButtonSound')?.live);
    await clickUntil(page, 'ButtonSound', () => window.tumblerDebug.state().muted);
    // The write reaches IndexedDB before the page goes.
    await page.waitForFunction(() => !window.tumblerDebug.state().syncPending, null, WAIT);
    const stored = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const keys = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => resolve(keys.result);
        keys.onerror = () => reject(keys.error);
      };
    }));
    assert.ok(stored.includes('/data/playerData.save'), `the save file is in IndexedDB: ${stored}`);

    await page.reload();
    const again = await waitForGame(page);
    assert.equal(again.muted, true, 'the switch was read back from the browser\'s storage');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('after a first visit the page starts with the network cut off', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  let closed = false;
  try {
    const page = await context.newPage();
    const errors = watch(page);
    await page.goto(server.url);
    await waitForGame(page);
    // The offline copy is complete once the service worker controls the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, WAIT);
    const bytes = server.stats.bytesSent();
    console.log(`figure: first visit moved ${bytes} bytes over the wire (${(bytes / 1024).toFixed(1)} KiB, ` +
                `compressed, headers and the service worker's checks included)`);
    assert.ok(bytes < BUDGET_BYTES, `a first visit stays under ${BUDGET_BYTES} bytes, not ${bytes}`);

    await server.close();
    closed = true;
    await context.setOffline(true);
    const response = await page.reload();
    assert.ok(response && response.fromServiceWorker(), 'the page came from the offline copy');
    const s = await waitForGame(page, 's.inProgress');
    assert.ok(s.framesDrawn > 2);
    // Offline, the browser logs its own failed checks for a newer service worker; the game logs none.
    assert.deepEqual(errors.filter((e) => !/sw\.js|ERR_INTERNET_DISCONNECTED|Failed to fetch/.test(e)), []);
  } finally {
    await context.close();
    if (!closed) await server.close();
  }
});

test('a lost WebGL context comes back and the game draws again', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const errors = watch(page);
    await page.goto(server.url);
    await waitForGame(page);
    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => window.tumblerDebug.state().contextLost, null, WAIT);
    const during = (await state(page)).framesDrawn;
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction((n) => {
      const s = window.tumblerDebug.state();
      return !s.contextLost && s.rendererBuilds === 2 && s.framesDrawn > n + 2;
    }, during, WAIT);
    const samples = await page.evaluate(() => window.tumblerDebug.sample());
    const left = column(samples, 0.02);
    assert.ok(left.some((c) => c[0] + c[1] + c[2] > 60), `the backdrop is drawn again: ${JSON.stringify(left)}`);
    assert.deepEqual(errors.filter((e) => !/WebGL|context/i.test(e)), []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('the privacy policy opens in a new tab that has no hold on the game', async () => {
  const policy = JSON.parse(readFileSync(new URL('../../content/tuning.json', import.meta.url))).privacyPolicyUrl;
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    // The machine has no way out: the policy's host is answered here.
    await context.route(policy, (route) => route.fulfill({ contentType: 'text/html', body: '<p>policy</p>' }));
    const page = await context.newPage();
    const errors = watch(page);
    await page.goto(server.url);
    await waitForGame(page, 's.levelReady');
    let tab = null;
    for (let attempt = 0; attempt < 5 && !tab; attempt++) {
      const p = await controlCentre(page, 'ReadPolicy');
      const opened = context.waitForEvent('page', { timeout: 3000 }).catch(() => null);
      await page.mouse.click(p.x, p.y);
      tab = await opened;
    }
    assert.ok(tab, 'a new tab opened');
    await tab.waitForLoadState();
    assert.equal(tab.url(), policy);
    assert.equal(await tab.evaluate(() => window.opener), null, 'the policy\'s page cannot reach the game');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});
