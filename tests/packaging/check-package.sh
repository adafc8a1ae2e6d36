#!/usr/bin/env bash
# check-package.sh <source folder> <version>: builds the game in the release preset, makes the Debian
# package with CPack, unpacks it into a staging root and runs it from there: --version and short
# headless games of both binaries, with no TUMBLER_CONTENT. The package must depend on exactly the
# Debian packages of the libraries the binaries link, carry no path of the source tree, and pass
# lintian without an error.
set -euo pipefail
source_dir=$(readlink -f "$1")
version=$2
fail() { echo "check-package: $*" >&2; exit 1; }

missing=()
for tool in cmake cpack dpkg-deb dpkg-shlibdeps readelf lintian; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ ${#missing[@]} -eq 0 ] || fail "missing ${missing[*]}; ./setup.sh test installs them"

# The release preset's own tree, and only the two binaries: an install takes them as built, and the
# tests and benchmarks of that tree are not the package's.
cd "$source_dir"
cmake --preset release >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset release -j "$jobs" --target tumbler tumbler_headless >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tumbler-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
(cd build/release && cpack -G DEB -B "$scratch/out" >/dev/null)
arch=$(dpkg --print-architecture)
deb="$scratch/out/tumbler-game_${version}_${arch}.deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$scratch/out")"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
bins=("$root/usr/bin/tumbler" "$root/usr/bin/tumbler-headless")

# Depends: the packages that own the libraries the binaries link, nothing more and nothing less.
owner() {
  local path=$1 p
  for p in "$path" "${path#/usr}" "/usr${path}"; do
    dpkg-query -S "$p" 2>/dev/null | head -n1 | cut -d: -f1 && return 0
  done
  return 1
}
# The libraries each binary names itself (readelf's NEEDED), where the loader finds them (ldd).
needed() {
  local b=$1 so
  for so in $(readelf -d "$b" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    ldd "$b" | awk -v so="$so" '$1 == so && $2 == "=>" {print $3}'
  done
}
linked=$(for b in "${bins[@]}"; do needed "$b"; done | sort -u |
         while read -r lib; do owner "$lib" || fail "no Debian package owns $lib"; done | sort -u)
declared=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sed '/^$/d' | sort -u)
[ "$linked" = "$declared" ] ||
  fail "Depends ($(echo $declared)) is not the packages of the linked libraries ($(echo $linked))"

for b in "${bins[@]}"; do
  ! grep -qaF "$source_dir" "$b" || fail "$(basename "$b") holds the source tree's path $source_dir"
done

unset TUMBLER_CONTENT
cd "$scratch"
out=$("$root/usr/bin/tumbler" --version) || fail "tumbler --version failed"
[ "$out" = "tumbler $version" ] || fail "tumbler --version printed '$out'"
summary=$("$root/usr/bin/tumbler" --headless --autoplay --seconds 20 --seed 1 2>"$scratch/log") ||
  { cat "$scratch/log" >&2; fail "tumbler --headless failed"; }
case "$summary" in
  '{"seed":1,"frames":1200,'*) ;;
  *) fail "tumbler --headless printed '$summary'" ;;
esac
"$root/usr/bin/tumbler-headless" --frames 60 >/dev/null 2>"$scratch/log" ||
  { cat "$scratch/log" >&2; fail "tumbler-headless failed"; }

# lintian warns of running as root, as CI does; its findings go to the log, an error fails the check.
lintian --fail-on error --display-info "$deb" 2>/dev/null || fail "lintian found errors"
echo "check-package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $(dpkg-deb -f "$deb" Depends)"
