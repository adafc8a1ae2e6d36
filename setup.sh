#!/usr/bin/env bash
# One command to go from a fresh Debian 12 machine to the game or to a full test run:
#   ./setup.sh play [game options]   installs what is missing, builds the release game and plays
#   ./setup.sh test                  installs what is missing, builds the dev and clang presets and runs
#                                    every test
# Installs with apt-get, through sudo when not run as root.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

mode=${1:-}
[ $# -gt 0 ] && shift
case "$mode" in
  play|test) ;;
  *) echo "usage: $0 play [game options] | test" >&2; exit 2 ;;
esac

wanted() { grep -v '^\s*#' "$1" | grep -v '^\s*$'; }
packages=$(wanted tools/packages-play.txt)
[ "$mode" = test ] && packages="$packages $(wanted tools/packages-test.txt)"

missing=()
for p in $packages; do
  # Node.js may come from outside Debian with npm inside it: a command already on PATH is enough.
  case "$p" in
    nodejs) command -v node >/dev/null 2>&1 && continue ;;
    npm) command -v npm >/dev/null 2>&1 && continue ;;
  esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
if [ "$mode" = play ]; then
  cmake --preset release >/dev/null
  # The game alone: the tests and benchmarks are the test command's to build.
  cmake --build --preset release -j "$jobs" --target tumbler
  exec ./build/release/app/tumbler "$@"
fi

cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

# The same code built by clang as strictly (sanitizers, warnings as errors), and its tests: all but the
# browser's, which emscripten builds whatever the native compiler and the dev run has driven already.
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
ctest --preset clang -j "$jobs"
