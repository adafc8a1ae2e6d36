#!/usr/bin/env bash
# Builds the web version and serves it:
#   tools/web/serve.sh                 on http://127.0.0.1:8080/
#   tools/web/serve.sh --lan           on every network interface too, for a phone on the same network
#   tools/web/serve.sh --port 9000     another port
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."

missing=()
for tool in emcc node; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -f /usr/share/nodejs/acorn/package.json ] || missing+=(node-acorn)
[ -f /usr/share/nodejs/terser/package.json ] || missing+=(node-terser)
if [ ${#missing[@]} -gt 0 ]; then
  echo "serve: missing ${missing[*]}; install the Debian packages emscripten node-acorn node-terser nodejs" >&2
  echo "       (./setup.sh test installs them with everything else)" >&2
  exit 1
fi

cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
exec node tools/web/serve.mjs --dir build/web/site "$@"
