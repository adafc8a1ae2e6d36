#!/usr/bin/env bash
# format-check.sh [source folder]: fails, naming each file, when a C++ file of ours differs from what
# clang-format makes of it under .clang-format. Nothing is changed; `clang-format -i FILE` formats one.
set -euo pipefail
cd "${1:-$(dirname "$(readlink -f "$0")")/..}"

command -v clang-format >/dev/null 2>&1 || { echo "format check: clang-format is missing; ./setup.sh test installs it" >&2; exit 1; }

# The tracked files in a checkout, every file otherwise (a source archive has no .git).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi

# clang-format names each differing place as FILE:LINE:COL: error: ...; a file is listed once.
report=$(printf '%s\0' "${files[@]}" | xargs -0 clang-format --dry-run -Werror 2>&1 >/dev/null || true)
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$report" ] && [ ${#bad[@]} -eq 0 ]; then
  printf '%s\n' "$report" >&2
  echo "format check: clang-format failed" >&2
  exit 1
fi
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted by .clang-format: %s\n' "${bad[@]}" >&2
  echo "format check: ${#bad[@]} of ${#files[@]} files differ" >&2
  exit 1
fi
echo "format check: ${#files[@]} files match .clang-format"
