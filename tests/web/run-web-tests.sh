#!/usr/bin/env bash
# run-web-tests.sh <source folder> <folder for the npm packages> [<the native game binary>]
# Builds the web preset, installs the tests' npm packages from the lock and runs the browser tests.
set -euo pipefail
source_dir=$(readlink -f "$1")
deps_dir=$2

missing=()
for tool in emcc node npm chromium; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -f /usr/share/nodejs/acorn/package.json ] || missing+=(node-acorn)
[ -f /usr/share/nodejs/terser/package.json ] || missing+=(node-terser)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web tests: missing ${missing[*]}; ./setup.sh test installs them" >&2
  exit 1
fi

cd "$source_dir"
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"

mkdir -p "$deps_dir"
cp tests/web/package.json tests/web/package-lock.json tests/web/.npmrc "$deps_dir"/
(cd "$deps_dir" && npm ci --no-audit --no-fund --loglevel=error)

tests=(tests/web/web.test.mjs)
# The replays between the native game and the page, and the runs of both builds side by side, need the
# native binary.
if [ $# -ge 3 ]; then
  export TUMBLER_NATIVE=$3
  export TUMBLER_WEB_HEADLESS="$source_dir/build/web/app/tumbler-headless.js"
  tests+=(tests/web/replay.test.mjs tests/web/determinism.test.mjs)
fi
TUMBLER_WEB_SITE="$source_dir/build/web/site" TUMBLER_WEB_DEPS="$deps_dir" \
  node --test --test-reporter=tap "${tests[@]}"
