// The web build's game steps exactly as the native one: the headless runner compiled by emscripten
// with the page's own flags (tumbler-headless.js, run by Node on the real file system) plays the
// pinned run of HeadlessRunner.APinnedRunKeepsItsTraceHash to the same trace hash, and a few other
// runs, scripted and autoplayed at other rates, to the same trace and summary as the native binary,
// byte for byte.
//
// TUMBLER_WEB_HEADLESS: build/web/app/tumbler-headless.js; TUMBLER_NATIVE: the native game binary.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

const web = process.env.TUMBLER_WEB_HEADLESS;
const native = process.env.TUMBLER_NATIVE;
assert.ok(web && native, 'set TUMBLER_WEB_HEADLESS and TUMBLER_NATIVE (run-web-tests.sh does)');

let scratch;
before(() => { scratch = mkdtempSync(join(tmpdir(), 'tumbler-determinism-')); });
after(() => { if (scratch) rmSync(scratch, { recursive: true, force: true }); });

// One headless run; its trace's bytes and its summary without the (temporary) data folder's name.
function run(command, prefix, args, name) {
  const trace = join(scratch, `${name}.jsonl`);
  const r = spawnSync(command, [...prefix, '--headless', ...args, '--trace', trace],
                      { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  assert.equal(r.status, 0, `${name}: ${args.join(' ')}: ${(r.stderr || String(r.error)).slice(-2000)}`);
  return { trace: readFileSync(trace), summary: r.stdout.replace(/"dataDir":"[^"]*",?/, '') };
}
const runWeb = (args, name) => run(process.execPath, [web], args, `web-${name}`);
const runNative = (args, name) => run(native, [], args, `native-${name}`);

// FNV-1a, 64 bits, over the trace file's bytes: the pinned native test's hash.
function fnv1a64(bytes) {
  let h = 0xcbf29ce484222325n;
  for (const b of bytes) h = BigInt.asUintN(64, (h ^ BigInt(b)) * 0x100000001b3n);
  return h;
}

test('the pinned run has the pinned trace hash in the web build', () => {
  const { trace } = runWeb(['--seed', '11', '--fps', '30', '--autoplay', '--frames', '1800'], 'pinned');
  assert.equal(trace.toString('utf8').split('\n').filter((l) => l.length > 0).length, 1800);
  assert.equal(fnv1a64(trace).toString(16), 'c9770c515d256c8');
});

test('scripted and autoplayed runs trace the same in the web build as natively', () => {
  const script = join(scratch, 'taps.txt');
  writeFileSync(script, '0.5 tap\n1.0 down\n2.5 up\n3 tap\n3.2 tap\n5 down\n9 up\n10 button ButtonPause\n' +
                        '11 key P\n12 tap\n');
  const runs = [
    ['--seed', '1', '--fps', '60', '--autoplay', '--seconds', '60'],
    ['--seed', '5', '--fps', '60', '--autoplay', '--games', '3', '--seconds', '600'],
    ['--seed', '3', '--fps', '144', '--input', script, '--seconds', '20'],
    ['--seed', '42', '--fps', '20', '--input', script, '--seconds', '30'],
  ];
  runs.forEach((args, i) => {
    const w = runWeb(args, `run${i}`);
    const n = runNative(args, `run${i}`);
    assert.ok(n.trace.length > 0, args.join(' '));
    assert.ok(w.trace.equals(n.trace), `the same trace: ${args.join(' ')}`);
    assert.equal(w.summary, n.summary, `the same summary: ${args.join(' ')}`);
  });
});
