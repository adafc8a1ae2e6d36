#!/usr/bin/env bash
# Measures the web build as a phone's first visit and later ones meet it (tools/web/measure.mjs):
#   tools/web/measure.sh                                     this tree's build (built first)
#   tools/web/measure.sh --site before=DIR --site after=build/web/site [--runs 5]
# headless Chromium on a 412 x 915 viewport at DPR 2.625: first frame, playable (the ball moves) and
# the longest main-thread task (until playable, and in the 1.5 s after the first touch, which starts
# the sound), min / median over 5 cold and 5 warm loads, the first visit's bytes with
# brotli and with gzip only, and the frames per second while the screen is held. Several sites are
# measured turn about, so a loaded machine weighs on each alike.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."

missing=()
for tool in emcc node npm chromium; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -f /usr/share/nodejs/acorn/package.json ] || missing+=(node-acorn)
[ -f /usr/share/nodejs/terser/package.json ] || missing+=(node-terser)
if [ ${#missing[@]} -gt 0 ]; then
  echo "measure: missing ${missing[*]}; ./setup.sh test installs them" >&2
  exit 1
fi

cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" >/dev/null
deps=build/web/npm
mkdir -p "$deps"
cp tests/web/package.json tests/web/package-lock.json tests/web/.npmrc "$deps"/
(cd "$deps" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

sites=()
for a in "$@"; do [ "$a" = --site ] && sites+=(x); done
if [ ${#sites[@]} -eq 0 ]; then
  set -- --site "this=build/web/site" "$@"
fi
exec node tools/web/measure.mjs --deps "$deps" "$@"
