// Debian's Chromium as the web tests and the measurement start it: found on PATH (or where told), and
// the flags that keep a headless browser from reaching for a network this machine does not have.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

export function findChromium(given = process.env.TUMBLER_CHROMIUM) {
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

export const CHROMIUM_ARGS = [
  '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
