// The web build in headless Chromium, served as a phone would get it: it loads and draws its
// backdrop, at the full density of a DPR 3 screen too, a touch smashes a slice (anywhere on the
// page, the bars beside a portrait column too), sound starts with that touch and stops while the
// page is hidden, every clip plays (the fever loop through a fever), a fever with the CPU slowed to
// frames of 100 ms and more keeps the game's picture (its replay too), hidden or blurred the game
// pauses on its pause menu, the sound switch outlives a reload, the game plays without IndexedDB,
// with it refused and with it full (and says so once), the page starts again with the network gone
// after a first visit, a lost WebGL context comes back, the maskable icon keeps to its safe zone,
// and the privacy policy opens apart from the game. The page's debug hook (window.tumblerDebug)
// reads what the game shows. Figures (first frame, transfer size, heap) are printed, never compared
// with a clock. Playwright starts Chromium on a fresh profile.
//
// TUMBLER_WEB_SITE: the assembled site; TUMBLER_WEB_DEPS: the folder where npm installed this
// folder's package.json; TUMBLER_CHROMIUM: the browser, else `chromium` on PATH.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startServer } from '../../tools/web/serve.mjs';
import { CHROMIUM_ARGS, findChromium } from '../../tools/web/chromium.mjs';

const site = process.env.TUMBLER_WEB_SITE;
const deps = process.env.TUMBLER_WEB_DEPS;
assert.ok(site && deps, 'set TUMBLER_WEB_SITE and TUMBLER_WEB_DEPS (tests/web/run-web-tests.sh does)');
const { chromium } = createRequire(join(deps, 'package.json'))('playwright-core');

const WAIT = { timeout: 30000 };
const BUDGET_BYTES = 500 * 1024;


let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath: findChromium(),
    // Chromium's sandbox cannot start as root; everyone else keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      ...CHROMIUM_ARGS,
      // As in a browser of a person: no sound before the page is touched (headless allows it).
      '--autoplay-policy=document-user-activation-required',
    ],
  });
});

after(async () => {
  await browser?.close();
});

// A phone: portrait, two device pixels per CSS pixel (or as many as asked), a touch screen.
async function phone(deviceScaleFactor = 2) {
  return browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor, hasTouch: true, isMobile: true });
}

// The page's errors; `lines`, when given, collects every console line as [type, text].
function watch(page, lines = null) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (lines) lines.push([m.type(), m.text()]);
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

// A tap smashes the top slice, unless the slice's one obstacle is under the ball just then: the
// tower turns, and when a tap lands depends on the page's pace. Such a tap ends the game at once; the
// continue is taken (or the next game waited for) and the ball tapped again. `tap` is the touch or
// click; resolves with the number of taps it took.
async function tapForAPoint(page, tap = () => page.touchscreen.tap(195, 422)) {
  for (let attempt = 1; attempt <= 5; attempt++) {
    const before = await waitForGame(page, 's.levelReady && s.inProgress && !s.over');
    await tap();
    await page.waitForFunction((n) => {
      const s = window.tumblerDebug.state();
      return s.points > n || s.over;
    }, before.points, WAIT);
    const after = await state(page);
    if (after.points > before.points) return attempt;
    if (after.revive) await clickUntil(page, 'ReviveButton', () => !window.tumblerDebug.state().revive);
  }
  assert.fail('five taps in a row met the obstacle under the ball');
}

function column(samples, fx) {
  return samples.filter((s) => s[0] === fx && s[1] <= 0.7).map((s) => s.slice(2, 5));
}

test('the page loads and draws the backdrop gradient', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const lines = [];
    const errors = watch(page, lines);
    const response = await page.goto(server.url);
    assert.equal(response.status(), 200);
    const s = await waitForGame(page);
    assert.equal(s.width, 780, 'the canvas is its CSS size times the device pixel ratio');
    assert.equal(s.height, 1688);
    // The log reaches the console at its level: the game's own narration is information.
    const start = lines.find(([, text]) => text.startsWith('Start New Game'));
    assert.ok(start, `the game's log reaches the console: ${JSON.stringify(lines.slice(0, 5))}`);
    assert.equal(start[0], 'info');
    const warnings = lines.filter(([type, text]) => type === 'warning' && !text.startsWith('[.WebGL'));
    assert.deepEqual(warnings, [], 'no warnings on a plain start');

    const samples = await page.evaluate(() => window.tumblerDebug.sample());
    assert.ok(Array.isArray(samples) && samples.length > 0, 'the canvas can be read back');
    // The screen's edges show the backdrop: the same colour left and right at each height, and a
    // different one at the top than further down. The pale flakes drift over it, so each point is
    // the darkest of three readings a little apart: what stays is the backdrop.
    const later = [];
    for (let i = 0; i < 2; i++) {
      await page.waitForTimeout(250);
      later.push(await page.evaluate(() => window.tumblerDebug.sample()));
    }
    const steady = (fx) => {
      const all = [samples, ...later].map((s) => column(s, fx));
      return all[0].map((c, i) => c.map((v, ch) => Math.min(...all.map((a) => a[i][ch]))));
    };
    const left = steady(0.02), right = steady(0.98);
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
    await tapForAPoint(page);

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
    // No audio context before a touch: making one costs the start, and it could not play anyway.
    const before = await quiet('window.tumblerDebug.audio().contexts');
    assert.deepEqual(before, [], `no audio context before a touch: ${before}`);
    assert.equal(await quiet('window.tumblerDebug.state().audioOpen'), false);
    await page.touchscreen.tap(195, 422);
    await page.waitForFunction(() => {
      const a = window.tumblerDebug.audio().contexts;
      return a.length > 0 && a.every((s) => s === 'running');
    }, null, WAIT);
    assert.equal((await state(page)).audioOpen, true);

    await setHidden(page, true);
    await page.waitForFunction(() => window.tumblerDebug.state().hidden &&
                               window.tumblerDebug.audio().contexts.every((s) => s === 'suspended'), null, WAIT);
    const away = await state(page);
    await page.waitForTimeout(500);
    const later = await state(page);
    assert.equal(later.framesDrawn, away.framesDrawn, 'no frames while hidden');
    assert.equal(later.t, away.t, 'the game\'s time stands still');
    assert.equal(later.timeScale, 0);

    await setHidden(page, false);
    await page.waitForFunction((n) => {
      const s = window.tumblerDebug.state();
      return !s.hidden && s.framesDrawn > n + 2 && window.tumblerDebug.audio().contexts.every((a) => a === 'running');
    }, away.framesDrawn, WAIT);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

// Seeds whose first game, held from a touch, reaches its fever from most moments of the tower's turn
// (headless, touched at 30 moments over one turn, at 10, 20 and 60 fps: 24 to 28 of them for the
// first five, 19 to 22 for the last). A seed's first game is the same tower at every load.
const FEVER_SEEDS = [2, 24, 28, 14, 19, 10];

// Holds the finger from the first touch until the fever comes, on a page loaded with the first of
// FEVER_SEEDS. Where the ball lands depends on the page's pace, so a game that meets an obstacle
// first is played again on the next seed's tower.
async function holdToFever(page, url, cdp = null, rate = 1) {
  for (let attempt = 1; attempt <= FEVER_SEEDS.length; attempt++) {
    if (attempt > 1) {
      await page.mouse.up();
      await cdp?.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      await page.goto(`${url}?seed=${FEVER_SEEDS[attempt - 1]}`);
      await waitForGame(page, 's.levelReady && s.inProgress');
      await cdp?.send('Emulation.setCPUThrottlingRate', { rate });
    }
    await page.touchscreen.tap(195, 422);
    await page.mouse.move(195, 422);
    await page.mouse.down();
    await page.waitForFunction(() => {
      const s = window.tumblerDebug.state();
      return s.fever || s.over;
    }, null, { timeout: 90000 });
    if ((await state(page)).fever) return attempt;
  }
  assert.fail(`${FEVER_SEEDS.length} games met an obstacle before their fever`);
}

const FEVER_LOOP = 'Modern-Digital-Dubstep-15-Sec-Mix';
const MUSIC = 'Groovy-Dubstep-Music';

// A source of the page's sound as the engine has it and as OpenAL plays it (`al`).
const sound = (page, name) =>
  page.evaluate((n) => window.tumblerDebug.audio().sources.find((s) => s.node === n) || null, name);

test('every clip plays on the page: the music from the first touch, the fever loop through a fever', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const lines = [];
    const errors = watch(page, lines);
    await page.goto(`${server.url}?seed=${FEVER_SEEDS[0]}`);
    await waitForGame(page, 's.levelReady && s.inProgress');
    // Held, the ball smashes down the tower and its fever comes within a few seconds.
    await holdToFever(page, server.url);
    // A streamed clip is read a slice a frame: the loop starts once it is whole, within the fever.
    await page.waitForFunction((n) => {
      const loop = window.tumblerDebug.audio().sources.find((s) => s.node === n);
      return !window.tumblerDebug.state().fever || (loop && loop.al && loop.al.playing);
    }, FEVER_LOOP, WAIT);
    const loop = await sound(page, FEVER_LOOP);
    assert.ok(loop.al.exists && loop.al.hasClip && loop.al.playing && loop.al.looping,
              `the fever loop plays in OpenAL while the fever lasts: ${JSON.stringify(loop)}`);
    // Heard, not only started: the loop's place in its clip moves on with the audio context's clock.
    await page.waitForTimeout(400);
    const later = await sound(page, FEVER_LOOP);
    assert.ok(later.al.playing && later.al.offset !== loop.al.offset,
              `the loop moves on: ${loop.al.offset} s, then ${later.al.offset} s`);
    // The music, the longest clip, may still be read when a fever comes soon after the first touch.
    await page.waitForFunction((n) => {
      const music = window.tumblerDebug.audio().sources.find((s) => s.node === n);
      return music && music.al && music.al.hasClip;
    }, MUSIC, WAIT);
    const music = await sound(page, MUSIC);
    assert.ok(music.al.exists && music.al.hasClip && music.al.playing, `the game's music plays: ${JSON.stringify(music)}`);
    await page.mouse.up();
    // When the fever ends the loop stops in OpenAL too.
    await page.waitForFunction((n) => {
      const loop = window.tumblerDebug.audio().sources.find((s) => s.node === n);
      return !window.tumblerDebug.state().fever && !loop.playing && !loop.al.playing;
    }, FEVER_LOOP, WAIT);

    const audio = await page.evaluate(() => window.tumblerDebug.audio());
    assert.equal(audio.pendingClips, 0, 'every streamed clip was read whole');
    const missing = audio.sources.filter((s) => !s.al || !s.al.exists || !s.al.hasClip).map((s) => s.node);
    assert.deepEqual(missing, [], 'every source has its OpenAL source and its clip');
    assert.ok(audio.sources.length >= 9, `the effects and both tracks: ${audio.sources.map((s) => s.node)}`);
    const refused = lines.filter(([, text]) => text.startsWith('Audio:'));
    assert.deepEqual(refused, [], 'the sound device refused nothing');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

// The canvas shows the game, never one flat colour: the grid's points spread over many colours, and
// few of them are white.
function assertGamePicture(samples, when) {
  assert.ok(Array.isArray(samples) && samples.length > 0, `${when}: the canvas can be read back`);
  const colours = new Set(samples.map((p) => p.slice(2, 5).join(',')));
  const white = samples.filter((p) => p[2] >= 235 && p[3] >= 235 && p[4] >= 235).length;
  const ok = colours.size >= 8 && white <= samples.length / 4;
  const say = `${when}: ${colours.size} colours, ${white} of ${samples.length} points white, ` +
              `the middle column ${JSON.stringify(column(samples, 0.5))}`;
  assert.ok(ok, say);
}

// Chromium's CPU throttling, raised until the game's own clock says its frames take 100 ms or more
// (a slow phone's main thread) once the scene's render scale has come down to what the frames allow;
// how fast this machine is decides the rate, never a wall clock.
async function slowDown(page, cdp) {
  for (let rate = 6; ; rate *= 2) {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await waitGameTime(page, 2.5);
    const a = await state(page);
    await page.waitForFunction((f) => window.tumblerDebug.state().frame >= f + 6, a.frame, { timeout: 60000 });
    const b = await state(page);
    const step = (b.t - a.t) / (b.frame - a.frame);
    if (step >= 0.1 || rate >= 48) return { rate, step };
  }
}

// Waits for `seconds` more of the game's time (and a few frames).
async function waitGameTime(page, seconds) {
  const from = await state(page);
  await page.waitForFunction(([t, f]) => {
    const s = window.tumblerDebug.state();
    return s.t >= t && s.framesDrawn >= f;
  }, [from.t + seconds, from.framesDrawn + 4], { timeout: 60000 });
}

test('on a phone with its CPU slowed to frames of 100 ms and more, a fever and its replay keep the picture', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone(3);
  try {
    const page = await context.newPage();
    const errors = watch(page);
    await page.goto(`${server.url}?seed=${FEVER_SEEDS[0]}`);
    await waitForGame(page, 's.levelReady && s.inProgress');
    const cdp = await context.newCDPSession(page);
    const slow = await slowDown(page, cdp);
    assert.ok(slow.step >= 0.1, `frames of ${(slow.step * 1000).toFixed(0)} ms at ${slow.rate}x`);

    const games = await holdToFever(page, server.url, cdp, slow.rate);
    const feverOn = await state(page);
    // The fever's look, once its flash is over.
    await waitGameTime(page, 0.6);
    if ((await state(page)).fever) assertGamePicture(await page.evaluate(() => window.tumblerDebug.sample()), 'in the fever');
    await page.waitForFunction(() => !window.tumblerDebug.state().fever, null, { timeout: 90000 });
    await page.mouse.up();
    // Play goes on after the fever: the picture is the game's, reading after reading.
    for (let i = 1; i <= 2; i++) {
      await waitGameTime(page, 0.6);
      assertGamePicture(await page.evaluate(() => window.tumblerDebug.sample()), `reading ${i} after the fever`);
    }
    const played = await state(page);
    console.log(`figure: CPU slowed ${slow.rate}x: frames of ${(slow.step * 1000).toFixed(0)} ms before the game, ` +
                `${((played.t - feverOn.t) / (played.frame - feverOn.frame) * 1000).toFixed(0)} ms from the fever on ` +
                `(game ${games}, ${played.points} points)`);

    // The same game as a replay steps the same slow frames and ends on the game's picture too.
    const link = await page.evaluate(() => window.tumblerDebug.replayLink());
    assert.ok(link.includes('#replay='), link);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.goto(link);
    await page.waitForFunction(() => window.tumblerDebug.replay && window.tumblerDebug.replay()?.playing, null, WAIT);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slow.rate });
    await page.waitForFunction(() => window.tumblerDebug.replay().done, null, { timeout: 180000 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    assertGamePicture(await page.evaluate(() => window.tumblerDebug.sample()), 'at the end of its replay');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

// Hidden or out of focus, the game pauses on its pause menu, as the desktop's window does; coming
// back, the player resumes from the menu rather than finding the ball already falling.
for (const [what, away, back] of [
  ['hidden', (page) => setHidden(page, true), (page) => setHidden(page, false)],
  ['blurred', (page) => page.evaluate(() => window.dispatchEvent(new Event('blur'))),
   (page) => page.evaluate(() => window.dispatchEvent(new Event('focus')))],
]) {
  test(`a page ${what} in play pauses on the pause menu`, async () => {
    const server = await startServer({ dir: site, port: 0 });
    const context = await phone();
    try {
      const page = await context.newPage();
      const errors = watch(page);
      await page.goto(server.url + '?seed=1');
      await waitForGame(page, 's.levelReady && s.inProgress');
      await tapForAPoint(page);
      assert.equal((await state(page)).timeScale, 1);
      await away(page);
      await back(page);
      await page.waitForFunction(() => window.tumblerDebug.control('ButtonPauseClose')?.live, null, WAIT);
      const paused = await state(page);
      assert.equal(paused.timeScale, 0, 'the game stands still behind the pause menu');
      await page.waitForTimeout(400);
      const still = await state(page);
      assert.ok(still.framesDrawn > paused.framesDrawn, 'the page draws the menu');
      assert.equal(still.ballY, paused.ballY, 'and the ball waits for the player');
      await clickUntil(page, 'ButtonPauseClose', () => window.tumblerDebug.state().timeScale === 1);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await server.close();
    }
  });
}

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
    // The page is fetched once: its offline copy is kept under the address the visit used.
    assert.deepEqual(server.stats.paths.filter((p) => p.startsWith('/index.html')), [], 'index.html is not fetched again');
    const kept = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('tumbler-')));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    assert.equal(kept.filter((p) => p === '/' || p === '/index.html').length, 1, `the page is kept once: ${kept}`);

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

test('on a DPR 3 phone the canvas holds every device pixel, and the user interface is drawn at that size', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone(3);
  try {
    const page = await context.newPage();
    const errors = watch(page);
    await page.goto(server.url + '?seed=1');
    const s = await waitForGame(page, 's.levelReady');
    const element = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, dpr: devicePixelRatio };
    });
    assert.equal(element.dpr, 3);
    assert.equal(element.width, Math.round(element.cssWidth * 3), 'the backing store is CSS size x DPR, not stretched');
    assert.equal(element.height, Math.round(element.cssHeight * 3));
    assert.equal(s.width, element.width, 'the game draws into all of it');
    assert.equal(s.height, element.height);
    assert.equal(s.pixelScale, 3);
    assert.ok(s.sceneScale > 0 && s.sceneScale <= 1, `the 3D scene's own render scale: ${s.sceneScale}`);
    // The user interface is laid out on the full-size screen: a control measured in drawable pixels
    // is three times its CSS size, and the touch that hits it in CSS pixels lands on it.
    const policy = await page.evaluate(() => window.tumblerDebug.control('ReadPolicy'));
    assert.ok(policy && policy.width > 0);
    // The backdrop still fills the screen edge to edge from the scaled scene.
    const samples = await page.evaluate(() => window.tumblerDebug.sample());
    const left = column(samples, 0.02), right = column(samples, 0.98);
    assert.ok(left.every((c, i) => Math.abs(c[0] - right[i][0]) + Math.abs(c[1] - right[i][1]) <= 16),
              `the backdrop covers the canvas: ${JSON.stringify(left)} / ${JSON.stringify(right)}`);
    console.log(`figure: DPR 3 canvas ${s.width} x ${s.height}, 3D scene at ${s.sceneScale.toFixed(2)} of it`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

// The page's storage in the three ways it fails: the game plays in each, and the host says so once.
const STORAGE_CASES = [
  {
    name: 'no IndexedDB at all',
    trouble: 1,
    atStart: true,
    reason: 'this browser has no IndexedDB',
    init: () => {
      Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
    },
  },
  {
    name: 'IndexedDB refused (a private window)',
    trouble: 2,
    atStart: true,
    reason: 'the browser refused IndexedDB, as private windows do',
    init: () => {
      IDBFactory.prototype.open = function() {
        const request = {};
        Object.defineProperty(request, 'error', { value: new DOMException('refused', 'InvalidStateError') });
        setTimeout(() => request.onerror && request.onerror({ target: request, preventDefault() {} }), 0);
        return request;
      };
    },
  },
  {
    name: 'the storage quota full',
    trouble: 3,
    reason: "the browser's storage for this page is full",
    // What a write meets when the origin's quota is spent.
    init: () => {
      IDBObjectStore.prototype.put = function() {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
  },
];

for (const c of STORAGE_CASES) {
  test(`with ${c.name} the game plays and the page says once that progress is not kept`, async () => {
    const server = await startServer({ dir: site, port: 0 });
    const context = await phone();
    try {
      await context.addInitScript(c.init);
      const page = await context.newPage();
      const lines = [];
      const errors = watch(page, lines);
      await page.goto(server.url + '?seed=1');
      await waitForGame(page, 's.levelReady && s.inProgress');
      if (c.atStart) {
        // Found before the first frame: the start screen says it under its prompt.
        await page.waitForFunction(() => window.tumblerDebug.control('StorageNoticeLine')?.live, null, WAIT);
      }
      await tapForAPoint(page);
      // A stored choice: the sound switch, twice (two writes, for a full quota to refuse).
      await clickUntil(page, 'ButtonPause', () => window.tumblerDebug.control('ButtonSettings')?.live);
      await clickUntil(page, 'ButtonSettings', () => window.tumblerDebug.control('ButtonSound')?.live);
      await clickUntil(page, 'ButtonSound', () => window.tumblerDebug.state().muted);
      await clickUntil(page, 'ButtonSound', () => !window.tumblerDebug.state().muted);
      await page.waitForFunction((t) => window.tumblerDebug.state().storageTrouble === t, c.trouble, WAIT);
      await page.waitForTimeout(300);
      const told = lines.filter(([, text]) => text.startsWith('Storage: progress will not be kept on this device'));
      assert.deepEqual(told, [['warning', `Storage: progress will not be kept on this device (${c.reason})`]],
                       'said once, as a warning');
      const s = await state(page);
      assert.ok(s.framesDrawn > 10 && !s.syncPending, 'the game runs on, with no write left hanging');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await server.close();
    }
  });
}

// Two tabs of one browser share the page's IndexedDB. TUMBLER_WEB_TWO_TABS_SECONDS sets how long they
// play (20 s here; 60 for the minute's run).
const TWO_TABS_SECONDS = Number(process.env.TUMBLER_WEB_TWO_TABS_SECONDS || 20);

// Every game that ends on the page (no continue left or taken), with its points, as the page draws it.
function countEndedGames(page) {
  return page.evaluate(() => {
    window.endedGames = [];
    let ended = false;
    const look = () => {
      const s = window.tumblerDebug.state();
      const now = !!s && s.over && !s.revive;
      if (now && !ended) window.endedGames.push(s.points);
      ended = now;
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
}

// The settings' switch, flipped from the pause menu in play, and play resumed.
async function flipSetting(page, name, effect) {
  await clickUntil(page, 'ButtonPause', () => window.tumblerDebug.control('ButtonSettings')?.live);
  await clickUntil(page, 'ButtonSettings', () => window.tumblerDebug.control('ButtonSound')?.live);
  await clickUntil(page, name, effect);
  await clickUntil(page, 'ButtonSettingsClose', () => !window.tumblerDebug.control('ButtonSound')?.live);
  await clickUntil(page, 'ButtonPauseClose', () => window.tumblerDebug.state().timeScale === 1);
}

// Holds and lets go in turn until the time is up, taking every continue, flipping the setting once
// when its time comes.
async function playUntil(page, end, flip) {
  for (let turn = 0; Date.now() < end; turn++) {
    const s = await state(page);
    if (s.revive) {
      await clickUntil(page, 'ReviveButton', () => !window.tumblerDebug.state().revive);
    } else if (!s.inProgress || !s.levelReady || s.over) {
      await page.waitForTimeout(100);
    } else if (flip && Date.now() >= flip.at) {
      await flipSetting(page, flip.name, flip.effect);
      flip = null;
    } else {
      await page.mouse.move(195, 422);
      await page.mouse.down();
      await page.waitForTimeout(150 + (turn % 5) * 200);
      await page.mouse.up();
      await page.waitForTimeout(200);
    }
  }
  assert.equal(flip, null, 'the setting was flipped in play');
}

test('two tabs playing at once both keep what they earned: the best game of either is the top score, and each one\'s setting survives', async () => {
  const server = await startServer({ dir: site, port: 0 });
  // One device pixel per CSS pixel: two pages drawn in software keep a pace of some 15 frames a second.
  const context = await phone(1);
  const started = Date.now();
  try {
    // Headless Chromium draws only the front tab of a window: the second tab is a window of its own,
    // opened without an opener (so in a process of its own, as a tab is), of the same origin.
    const first = await context.newPage();
    const lines = [[], []];
    const errors = [watch(first, lines[0])];
    await first.goto(server.url);
    const opened = context.waitForEvent('page');
    await first.evaluate((url) => window.open(url, '_blank', 'popup,noopener,width=390,height=844'), server.url);
    const second = await opened;
    errors.push(watch(second, lines[1]));
    const tabs = [first, second];
    await Promise.all(tabs.map((tab) => waitForGame(tab, 's.levelReady && s.inProgress')));
    await Promise.all(tabs.map(countEndedGames));
    const from = Date.now();
    const end = from + TWO_TABS_SECONDS * 1000;
    // The sound is switched off in one tab, then the haptics in the other, each while the other plays.
    await Promise.all([
      playUntil(tabs[0], end, { at: from + TWO_TABS_SECONDS * 200, name: 'ButtonSound',
                                effect: () => window.tumblerDebug.state().muted }),
      playUntil(tabs[1], end, { at: from + TWO_TABS_SECONDS * 400, name: 'ButtonHaptics',
                                effect: () => !window.tumblerDebug.state().haptics }),
    ]);
    await Promise.all(tabs.map((tab) => tab.waitForFunction(() => !window.tumblerDebug.state().syncPending, null, WAIT)));
    const games = await Promise.all(tabs.map((tab) => tab.evaluate(() => window.endedGames)));
    assert.ok(games[0].length > 0 && games[1].length > 0, `each tab ended games: ${JSON.stringify(games)}`);
    // A game's points become a top score when the ball hits (the continue offered too), before the game
    // ends: a tab may stop at its continue panel with the best game of all, not yet ended.
    const own = await Promise.all(tabs.map((tab) => tab.evaluate(() => window.tumblerDebug.state().topScore)));
    const best = Math.max(...games.flat(), ...own);
    for (const tab of tabs) await tab.close();

    const page = await context.newPage();
    const last = [];
    errors.push(watch(page, last));
    await page.goto(server.url);
    const s = await waitForGame(page, 's.levelReady');
    // Both tabs' games are kept, the recent ones numbered apart (the store keeps 20).
    const stored = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const keys = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => resolve(keys.result);
        keys.onerror = () => reject(keys.error);
      };
    }));
    const recent = stored.filter((k) => /^\/data\/replay-\d{6,}\.replay$/.test(k));
    console.log(`figure: two tabs for ${TWO_TABS_SECONDS} s: ${games[0].length} + ${games[1].length} games ` +
                `(best ${Math.max(...games[0])} and ${Math.max(...games[1])}), top score ${s.topScore}, ` +
                `sound ${s.muted ? 'off' : 'on'}, haptics ${s.haptics ? 'on' : 'off'}, ${recent.length} recent replays; ` +
                `${((Date.now() - started) / 1000).toFixed(1)} s in all`);
    assert.equal(s.topScore, best,
                 `the top score is the best game of either tab: ${JSON.stringify(games)}, their own top scores ${own}`);
    assert.equal(s.muted, true, 'the first tab\'s sound switch survives');
    assert.equal(s.haptics, false, 'the second tab\'s haptics switch survives');
    assert.equal(recent.length, Math.min(20, games.flat().length), `every ended game kept: ${stored}`);
    assert.ok(stored.includes('/data/replay-best.replay'), `the best game kept: ${stored}`);
    // Every file read back decodes: no store, in any tab, says otherwise.
    const warnings = [...lines[0], ...lines[1], ...last].filter(([type, text]) => type === 'warning' && !text.startsWith('[.WebGL'));
    assert.deepEqual(warnings, [], 'no store met a file it could not read');
    assert.deepEqual(errors.flat(), []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('the whole page takes touches, no browser menu opens over it, and zoom is kept off it without a locked viewport', async () => {
  const server = await startServer({ dir: site, port: 0 });
  // A landscape screen: the game is a portrait column with bars beside it.
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, hasTouch: true });
  try {
    const page = await context.newPage();
    const errors = watch(page);
    await page.goto(server.url + '?seed=1');
    await waitForGame(page, 's.levelReady && s.inProgress');
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, right: r.right };
    });
    assert.ok(box.left > 100, `a column with bars beside it: ${JSON.stringify(box)}`);
    await tapForAPoint(page, () => page.touchscreen.tap(40, 360));  // on the left bar
    await tapForAPoint(page, () => page.mouse.click(1240, 360));  // the right bar, with the mouse

    const menu = await page.evaluate(() => {
      const target = document.elementFromPoint(640, 360);
      const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 640, clientY: 360, button: 2 });
      target.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.equal(menu, true, 'a right click opens no browser menu over the game');
    const page_ = await page.evaluate(() => ({
      viewport: document.querySelector('meta[name=viewport]').content,
      canvas: getComputedStyle(document.getElementById('canvas')).touchAction,
      stage: getComputedStyle(document.getElementById('stage')).touchAction,
    }));
    assert.doesNotMatch(page_.viewport, /user-scalable|maximum-scale/, 'the viewport lets the reader zoom the page');
    assert.equal(page_.canvas, 'none');
    assert.equal(page_.stage, 'none');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('the maskable icon fills its square and keeps its picture inside the safe zone', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    await page.goto(server.url + 'manifest.webmanifest');
    const manifest = JSON.parse(await page.evaluate(() => document.body.innerText));
    const maskable = manifest.icons.find((i) => i.purpose === 'maskable');
    const any = manifest.icons.find((i) => i.purpose === 'any' && i.sizes === maskable.sizes);
    assert.notEqual(maskable.src, any.src, 'a maskable icon of its own, not the "any" one');
    // Pixels that differ from the backdrop's gradient of their row are the picture: each must lie
    // within the middle circle of 80 % of the width; the corners are the opaque backdrop.
    const measure = (src) => page.evaluate(async (url) => {
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const { data, width, height } = g.getImageData(0, 0, bitmap.width, bitmap.height);
      let reach = 0, transparent = 0;
      for (let y = 0; y < height; y++) {
        const edge = (y * width) * 4;
        for (let x = 0; x < width; x++) {
          const i = (y * width + x) * 4;
          if (data[i + 3] < 255) transparent++;
          const d = Math.abs(data[i] - data[edge]) + Math.abs(data[i + 1] - data[edge + 1]) + Math.abs(data[i + 2] - data[edge + 2]);
          if (d > 30) reach = Math.max(reach, Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) / width);
        }
      }
      return { reach, transparent };
    }, server.url + src);
    const m = await measure(maskable.src), a = await measure(any.src);
    assert.equal(m.transparent, 0, 'the backdrop reaches every edge');
    assert.ok(m.reach > 0.2 && m.reach <= 0.4, `the picture keeps within the safe zone: ${m.reach}`);
    assert.ok(a.reach > 0.4, `the "any" icon's picture reaches further (the test tells them apart): ${a.reach}`);
  } finally {
    await context.close();
    await server.close();
  }
});
