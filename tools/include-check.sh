#!/usr/bin/env bash
# include-check.sh [source folder]: fails, naming each line, when a C++ file of ours includes a header
# by a path that does not go through an include root. The layer roots (cmake/Layers.cmake) keep a
# target from seeing a layer it does not link, but a path relative to the including file's own folder
# is found before any root is searched: "../game/X.h" from render/ or "gl/Renderer.h" from render/
# would compile and reach past them. So an include names either a file beside the includer (no
# folder at all) or a path from a root: its first folder is a layer's (or support/, tools/), and it
# never steps up with "..". The build of the strict presets runs this check; so does the test suite.
set -euo pipefail
cd "${1:-$(dirname "$(readlink -f "$0")")/..}"

roots="platform sound shell geometry tower game scene render hosts server tools support"
folders=(platform sound shell geometry tower game scene render hosts app tools bench fuzz tests)
present=()
for f in "${folders[@]}"; do
  [ -d "$f" ] && present+=("$f")
done
[ ${#present[@]} -gt 0 ] || { echo "include check: no source folders under $(pwd)" >&2; exit 1; }

bad=$(find "${present[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 awk -v roots="$roots" '
    BEGIN { n = split(roots, list, " "); for (i = 1; i <= n; i++) ok[list[i]] = 1 }
    /^[ \t]*#[ \t]*include[ \t]*["<]/ {
      line = $0
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
      quoted = substr(line, 1, 1) == "\""
      path = substr(line, 2)
      sub(/[">].*$/, "", path)
      why = ""
      if (path ~ /(^|\/)\.\.?(\/|$)/)
        why = "steps out of its folder with \"..\" or \".\""
      else if (quoted && index(path, "/") > 0) {
        first = path
        sub(/\/.*$/, "", first)
        if (!(first in ok))
          why = "starts at \"" first "/\", which is no include root"
      }
      if (why != "")
        printf "%s:%d: #include %s %s\n", FILENAME, FNR, (quoted ? "\"" path "\"" : "<" path ">"), why
    }')

if [ -n "$bad" ]; then
  printf '%s\n' "$bad" >&2
  echo "include check: $(printf '%s\n' "$bad" | wc -l) include(s) bypass the layer roots. Name the header" \
    "from its layer's root (\"render/gl/Renderer.h\", \"platform/World.h\") and link that layer" \
    "(DEPS or PRIVATE in tumbler_layer), or include a file of the same folder by its bare name." >&2
  exit 1
fi
echo "include check: every include goes through a layer root"
