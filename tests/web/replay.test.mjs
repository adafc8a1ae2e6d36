// Replays between the native game and the page: a game recorded by the headless runner (fixed seed,
// autoplayed) opened as a link in the web build plays back to the same points and the same trace
// hash over its frames, with the "Replay" badge, the progress bar and the score at the end; and a
// game played in the browser, shared as a link, replays headless to the same points and trace hash.
//
// TUMBLER_NATIVE: the native game binary (the dev build's), besides what web.test.mjs needs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startServer } from '../../tools/web/serve.mjs';
import { CHROMIUM_ARGS, findChromium } from '../../tools/web/chromium.mjs';

const site = process.env.TUMBLER_WEB_SITE;
const deps = process.env.TUMBLER_WEB_DEPS;
const native = process.env.TUMBLER_NATIVE;
assert.ok(site && deps && native, 'set TUMBLER_WEB_SITE, TUMBLER_WEB_DEPS and TUMBLER_NATIVE (run-web-tests.sh does)');
const { chromium } = createRequire(join(deps, 'package.json'))('playwright-core');


let browser;
let scratch;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'tumbler-replay-'));
  browser = await chromium.launch({
    executablePath: findChromium(),
    chromiumSandbox: process.getuid?.() !== 0,
    args: CHROMIUM_ARGS,
  });
});

after(async () => {
  await browser?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function phone() {
  return browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
}

function runNative(args) {
  const r = spawnSync(native, ['--headless', ...args], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  assert.equal(r.status, 0, `tumbler --headless ${args.join(' ')}: ${r.stderr.slice(-2000)}`);
  return JSON.parse(r.stdout);
}

// FNV-1a over each trace line and its line break, as the page hashes the lines of a game.
function traceHash(lines) {
  let h = 2166136261;
  for (const line of lines) {
    for (const byte of Buffer.from(line + '\n', 'utf8')) {
      h ^= byte;
      h = Math.imul(h, 16777619) >>> 0;
    }
  }
  return h.toString(16).padStart(8, '0');
}

// The lines of game n of a trace, from the frame it started in to the last line.
function gameLines(text, n) {
  const lines = text.split('\n').filter((l) => l.length > 0);
  let seen = 0;
  for (let i = 0; i < lines.length; i++) {
    if (lines[i].includes('"StartNewGame"') && ++seen === n) return lines.slice(i);
  }
  return [];
}

// The centre of a named control in page coordinates, once it is live.
async function controlCentre(page, name) {
  await page.waitForFunction((n) => {
    const c = window.tumblerDebug.control(n);
    return c && c.live;
  }, name, { timeout: 30000 });
  return page.evaluate((n) => {
    const c = window.tumblerDebug.control(n);
    const scale = window.tumblerDebug.state().pixelScale;
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.left + (c.x + c.width / 2) / scale, y: box.top + (c.y + c.height / 2) / scale };
  }, name);
}

const replayState = (page) => page.evaluate(() => window.tumblerDebug.replay());

test('a game recorded natively plays back on the page to the same points and trace', async () => {
  const dir = join(scratch, 'native');
  const summary = runNative(['--seed', '3', '--fps', '60', '--seconds', '120', '--autoplay', '--games', '1',
                             '--data-dir', dir, '--trace', join(scratch, 'native.jsonl')]);
  const recorded = summary.games[0].points;
  const bytes = readFileSync(join(dir, 'replay-000001.replay'));
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const link = `${server.url}#replay=${bytes.toString('base64url')}`;
    console.log(`figure: a ${summary.games[0].playTime.toFixed(1)} s game of ${recorded} points as a link of ` +
                `${link.length - server.url.length + 'https://example.org/tumbler/'.length} characters`);
    await page.goto(link);
    await page.waitForFunction(() => {
      const r = window.tumblerDebug.replay && window.tumblerDebug.replay();
      return r && r.playing;
    }, null, { timeout: 30000 });
    assert.ok(await page.isVisible('#replay-badge'), 'the Replay badge shows');
    await page.waitForFunction(() => window.tumblerDebug.replay().frame > 200, null, { timeout: 60000 });
    const width = await page.evaluate(() => parseFloat(document.getElementById('replay-bar').style.width));
    assert.ok(width > 0 && width < 100, `the progress bar moves: ${width}%`);
    // The README's picture of the badge: TUMBLER_REPLAY_SCREENSHOT=docs/screenshots/replay.png.
    if (process.env.TUMBLER_REPLAY_SCREENSHOT) await page.screenshot({ path: process.env.TUMBLER_REPLAY_SCREENSHOT });
    await page.waitForFunction(() => window.tumblerDebug.replay().done, null, { timeout: 180000 });
    const r = await replayState(page);
    assert.equal(r.points, recorded);
    assert.equal(r.frame, r.frames, 'every frame of the replay stepped');
    const lines = gameLines(readFileSync(join(scratch, 'native.jsonl'), 'utf8'), 1).slice(0, r.frames);
    assert.equal(r.traceHash, traceHash(lines), 'the same trace over the game\'s frames');
    assert.match(await page.textContent('#replay-score'), new RegExp(`^${recorded} points$`));
    assert.ok(await page.isVisible('#replay-play'), 'it offers to play');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test('a game played on the page replays headless to the same points and trace', async () => {
  const server = await startServer({ dir: site, port: 0 });
  const context = await phone();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // Taps and holds in the middle of the canvas, at the browser's own pace, in a page's first game,
    // and the link taken mid-game. A tap that meets an obstacle (when it lands depends on the page's
    // pace) offers the continue, which is taken: a press the replay holds too. A game that ends all
    // the same is played again on the next seed's first game (headless, touched at 30 moments, these
    // seeds' first games outlive the taps from 5 to 15 of them without a continue).
    let played = false;
    for (const seed of [8, 14, 9, 13, 2, 10, 15, 12]) {
      await page.goto(`${server.url}?seed=${seed}`);
      await page.waitForFunction(() => {
        const s = window.tumblerDebug.state && window.tumblerDebug.state();
        return s && s.levelReady && s.inProgress;
      }, null, { timeout: 30000 });
      for (const hold of [0, 400, 0, 900, 0]) {
        if ((await page.evaluate(() => window.tumblerDebug.state().revive))) {
          const revive = await controlCentre(page, 'ReviveButton');
          await page.mouse.click(revive.x, revive.y);
          await page.waitForFunction(() => !window.tumblerDebug.state().revive, null, { timeout: 10000 }).catch(() => {});
        }
        await page.mouse.move(195, 500);
        await page.mouse.down();
        await page.waitForTimeout(hold);
        await page.mouse.up();
        await page.waitForTimeout(700);
      }
      played = await page.evaluate(() => {
        const s = window.tumblerDebug.state();
        return s.inProgress && !s.over && window.tumblerDebug.control('ButtonPause')?.live;
      });
      if (played) break;
    }
    assert.ok(played, 'a first game outlived the taps');
    // The pause button, clicked with the mouse: the replay presses it where it is on its own screen.
    const pause = await controlCentre(page, 'ButtonPause');
    await page.mouse.click(pause.x, pause.y);
    await page.waitForFunction(() => window.tumblerDebug.state().timeScale === 0, null, { timeout: 10000 });
    const { link, r } = await page.evaluate(() => ({ link: window.tumblerDebug.replayLink(),
                                                     r: window.tumblerDebug.replay() }));
    assert.ok(link.startsWith(server.url) && link.includes('#replay='), link);
    assert.equal(r.playing, false);

    // The pause menu's "Share replay": the Web Share API where the browser has it, else the clipboard.
    await page.evaluate(() => {
      window.sharedUrls = [];
      navigator.share = (data) => { window.sharedUrls.push(data.url); return Promise.resolve(); };
    });
    const share = await controlCentre(page, 'ButtonShareReplay');
    await page.mouse.click(share.x, share.y);
    await page.waitForFunction(() => window.sharedUrls.length > 0, null, { timeout: 10000 });
    const shared = await page.evaluate(() => window.sharedUrls);
    assert.equal(shared.length, 1);
    assert.ok(shared[0].startsWith(server.url) && shared[0].includes('#replay='), shared[0]);
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    await page.evaluate(() => { delete navigator.share; Navigator.prototype.share = undefined; });
    await page.mouse.click(share.x, share.y);
    await page.waitForSelector('#share-note', { state: 'visible', timeout: 5000 });
    assert.equal(await page.textContent('#share-note'), 'Replay link copied');
    assert.ok((await page.evaluate(() => navigator.clipboard.readText())).includes('#replay='));
    const trace = join(scratch, 'from-web.jsonl');
    const summary = runNative(['--replay', link, '--trace', trace]);
    assert.equal(summary.replay.points, r.points, JSON.stringify(summary.replay));
    assert.equal(summary.replay.matches, true);
    assert.ok(readFileSync(trace, 'utf8').trimEnd().endsWith('"timeScale":0.0000,"events":[]}'),
              'the replay ends paused, as the page was');
    const lines = gameLines(readFileSync(trace, 'utf8'), summary.replay.game);
    assert.equal(traceHash(lines), r.traceHash, 'the same trace over the game\'s frames');
    console.log(`figure: ${lines.length} frames played on the page, a link of ${link.length} characters`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});
