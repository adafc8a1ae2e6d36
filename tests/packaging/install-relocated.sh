#!/usr/bin/env bash
# install-relocated.sh <build folder> <version>: installs the build into a scratch prefix, moves the
# prefix elsewhere and runs both binaries from there with no TUMBLER_CONTENT: they must find the
# installed content beside themselves, and without it fail naming where they looked.
set -euo pipefail
build=$(readlink -f "$1")
version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tumbler-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install-relocated: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/moved"
root="$scratch/moved"
unset TUMBLER_CONTENT
# Nowhere near a content folder, the source's or the build's.
cd "$scratch"

for f in bin/tumbler bin/tumbler-headless share/tumbler/content/themes.json share/tumbler/content/schemes.json \
         share/tumbler/content/tuning.json share/applications/io.github.tumbler.Tumbler.desktop \
         share/metainfo/io.github.tumbler.Tumbler.metainfo.xml share/man/man6/tumbler.6.gz \
         share/man/man6/tumbler-headless.6.gz share/doc/tumbler-game/LICENSE share/doc/tumbler-game/THIRD_PARTY.md \
         share/doc/tumbler-game/licenses/OFL-1.1-Comfortaa.txt share/doc/tumbler-game/copyright; do
  [ -e "$root/$f" ] || fail "the installed tree has no $f"
done
for size in 16 32 48 64 128 256 512; do
  [ -f "$root/share/icons/hicolor/${size}x${size}/apps/io.github.tumbler.Tumbler.png" ] || fail "no ${size} px icon"
done

for run in "tumbler-headless" "tumbler --headless"; do
  read -r bin flag <<<"$run"
  out=$("$root/bin/$bin" $flag --version) || fail "$run --version failed"
  [ "$out" = "tumbler $version" ] || fail "$run --version printed '$out', not 'tumbler $version'"
  summary=$("$root/bin/$bin" $flag --frames 10 --seed 3 2>"$scratch/log") || { cat "$scratch/log" >&2; fail "$run --frames 10 failed"; }
  case "$summary" in
    '{"seed":3,"frames":10,'*) ;;
    *) fail "$run --frames 10 printed '$summary'" ;;
  esac
done

# The content the moved tree holds is what the binaries read: without it they stop, naming its place.
rm -r "$root/share/tumbler/content"
set +e
"$root/bin/tumbler-headless" --frames 10 >/dev/null 2>"$scratch/log"
code=$?
set -e
[ "$code" -eq 3 ] || { cat "$scratch/log" >&2; fail "without its content the moved tree ran with exit $code, not 3"; }
grep -qF "$root/bin/../share/tumbler/content/themes.json" "$scratch/log" ||
  { cat "$scratch/log" >&2; fail "the error does not name the moved tree's content"; }
echo "install-relocated: the installed tree runs from $root"
