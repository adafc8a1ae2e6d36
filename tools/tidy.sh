#!/usr/bin/env bash
# tidy.sh [jobs]: clang-tidy with the checks of .clang-tidy over every source file of ours in the dev
# preset's compile database (configure it first: cmake --preset dev). Fails on any finding.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
root=$(pwd)
[ -f build/dev/compile_commands.json ] || { echo "tidy: no build/dev/compile_commands.json; run cmake --preset dev" >&2; exit 1; }
command -v run-clang-tidy >/dev/null 2>&1 || { echo "tidy: run-clang-tidy is missing; ./setup.sh test installs clang-tidy" >&2; exit 1; }
# The generated sources of the build tree are left out; the headers of ours they include are not.
run-clang-tidy -p build/dev -j "${1:-$(nproc)}" -quiet \
  "^$root/(platform|shell|sound|geometry|tower|game|scene|render|hosts|app|tests|bench|fuzz|tools)/.*\.cpp$"
