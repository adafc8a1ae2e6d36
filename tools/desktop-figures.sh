#!/usr/bin/env bash
# The desktop's figures off screen (SDL's offscreen driver on Mesa's llvmpipe), for one or more builds
# of the game measured in turns, so that load on the machine falls on all of them alike:
#   first   a run of one frame in the default window, start to exit (the first frame and teardown)
#   frame   a 10 s autoplayed run at 1080 x 1920 and --fps 60: its wall time over its 600 frames, less
#           the one-frame run's, and the peak resident memory of the run
# Usage: tools/desktop-figures.sh [-r ROUNDS] BINARY...   (prints each round's figures, then medians)
set -euo pipefail
rounds=5
if [ "${1:-}" = -r ]; then
  rounds=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [-r ROUNDS] BINARY..." >&2; exit 2; }
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wall SECONDS-FILE BINARY ARGS...: runs the game in a fresh data folder; the wall time in ms and the
# peak resident memory in kB go to the file.
wall() {
  local out=$1 bin=$2
  shift 2
  rm -rf "$work/data" && mkdir "$work/data"
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin" --data-dir "$work/data" "$@" >/dev/null 2>&1
  awk '{ printf "%.1f %d\n", $1 * 1000, $2 }' "$work/time" >"$out"
}

for ((r = 1; r <= rounds; ++r)); do
  for ((b = 1; b <= $#; ++b)); do
    bin=${!b}
    wall "$work/one" "$bin" --fps 60 --seconds 0.0166
    wall "$work/ten" "$bin" --size 1080x1920 --fps 60 --seconds 10 --autoplay --seed 1
    read -r one _ <"$work/one"
    read -r ten rss <"$work/ten"
    frame=$(awk -v a="$ten" -v b="$one" 'BEGIN { printf "%.2f", (a - b) / 599 }')
    echo "$b $one $frame $rss" >>"$work/all"
    echo "round $r build $b ($bin): first ${one} ms, frame ${frame} ms, peak RSS $((rss / 1024)) MB"
  done
done
for ((b = 1; b <= $#; ++b)); do
  awk -v b="$b" -v name="${!b}" '
    BEGIN { n = 0 }
    $1 == b { one[n] = $2; frame[n] = $3; rss[n] = $4; ++n }
    function median(a, n,   i, j, t) {
      for (i = 0; i < n; ++i) for (j = i + 1; j < n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[int(n / 2)] : (a[n / 2 - 1] + a[n / 2]) / 2
    }
    END { printf "median of %s: first %.0f ms, frame %.2f ms, peak RSS %.0f MB\n", name, median(one, n), median(frame, n), median(rss, n) / 1024 }' "$work/all"
done
