#!/usr/bin/env bash
# Renders the README's screenshots of the real game off screen, into docs/screenshots/ (or the folder
# given as the first argument): the start screen, a game in play, the fever, the continue panel and
# two more slice themes in other colour schemes, a smash, a new zone, the settings and the bold
# obstacles, the fatal hit, the first start, as 540 x 960 PNG files, and a landscape window at 1280 x 720.
#
# Each picture is a moment of a deterministic run. A headless run with a trace finds the moment (the
# frame where the fever has been on for a while, where the continue panel has been up for a second,
# ...); the desktop binary then plays the same seed, input and frame step in an offscreen window up
# to that frame and writes it. Runs start from a data folder where one game has been played, so the
# best score is set and the first-run privacy panel has been answered.
#
# Needs SDL2 and Mesa (an OpenGL ES 3 context from SDL's offscreen driver: no display needed). The
# game is built with the release preset unless TUMBLER_BIN names a binary to use.
set -euo pipefail
root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
out=$(mkdir -p "${1:-$root/docs/screenshots}" && cd "${1:-$root/docs/screenshots}" && pwd)
size=${SCREENSHOT_SIZE:-540x960}
fps=60

if [ -z "${TUMBLER_BIN:-}" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target tumbler >/dev/null)
  TUMBLER_BIN=$root/build/release/app/tumbler
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The played-once data folder that every shot starts from a copy of.
printf '0 button AcceptPolicy\n' >"$work/accept.txt"
mkdir "$work/base"
# run LOG COMMAND...: runs the command with its output in $work/LOG; on a failure, shows its end.
run() {
  local log=$work/$1.log
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "screenshots: failed: $*" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
}

run base "$TUMBLER_BIN" --headless --seed 5 --autoplay --games 1 --seconds 600 --input "$work/accept.txt" \
  --data-dir "$work/base"

# fresh_data NAME: a new copy of the base folder.
fresh_data() {
  rm -rf "$work/data-$1"
  cp -r "$work/base" "$work/data-$1"
  echo "$work/data-$1"
}

# trace NAME SECONDS RUN-ARGS...: a headless run of up to SECONDS with a trace in $work/NAME.jsonl.
trace() {
  local name=$1 seconds=$2
  shift 2
  run "trace-$name" "$TUMBLER_BIN" --headless --fps "$fps" --seconds "$seconds" \
    --data-dir "$(fresh_data "$name")" --trace "$work/$name.jsonl" "$@"
}

# frame_of NAME PATTERN OFFSET: OFFSET frames after the first frame of the trace whose line matches
# PATTERN (a grep -E expression); the trace has one line per frame, from frame 1.
frame_of() {
  local line
  line=$(grep -n -m1 -E "$2" "$work/$1.jsonl" | cut -d: -f1)
  if [ -z "$line" ]; then
    echo "screenshots: the run \"$1\" never reached $2" >&2
    return 1
  fi
  echo $((line + $3))
}

# bounce_of NAME SECONDS OFFSET: OFFSET frames after the first bounce past SECONDS of the trace (the
# first frame where the ball moves up), when the ball is in the clear above the top slice.
bounce_of() {
  awk -v after="$2" -v offset="$3" '
    match($0, /"t":[-0-9.]+/) { t = substr($0, RSTART + 4, RLENGTH - 4) + 0 }
    match($0, /"speed":[-0-9.]+/) { v = substr($0, RSTART + 8, RLENGTH - 8) + 0 }
    t > after && v < 0 { print NR + offset; found = 1; exit }
    END { if (!found) exit 1 }' "$work/$1.jsonl" || {
    echo "screenshots: the ball of the run \"$1\" never bounced after $2 s" >&2
    return 1
  }
}

# shoot NAME FRAMES LOOK-ARGS -- RUN-ARGS...: the desktop binary plays RUN-ARGS for FRAMES frames
# from the same data folder as the trace run and writes the last one as NAME.png. LOOK-ARGS only
# colour the picture (a colour scheme) and leave the game's course alone.
shoot() {
  local name=$1 frames=$2 look=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    look+=("$1")
    shift
  done
  shift
  local seconds
  seconds=$(awk -v f="$frames" -v r="$fps" 'BEGIN { printf "%.6f", f / r }')
  run "shot-$name" "$TUMBLER_BIN" --size "$size" --fps "$fps" --seconds "$seconds" \
    --data-dir "$(fresh_data "$name")" --screenshot "$out/$name.png" "${look[@]}" "$@"
  echo "$out/$name.png ($(wc -c <"$out/$name.png") bytes)"
}

# The seeds' first games: 10 the classic rings, 1 the prism, 5 the petals, 2 the gears. In play, a
# player holds for a little over a second, smashing a dozen slices, and lets go; the picture is taken
# as the ball bounces back up.
printf '1.2 down\n2.4 up\n' >"$work/hold.txt"

# The start screen: the tower grown in, the title and the pulsing prompt.
shoot start 80 --scheme Lagoon -- --seed 10

# In play.
trace play 4 --seed 1 --input "$work/hold.txt"
at=$(bounce_of play 2.4 8)
shoot play "$at" --scheme Lagoon -- --seed 1 --input "$work/hold.txt"

# A smash: half a second into the held finger, the ball stretched, its trail behind it.
at=$(frame_of play '"smashing":true' 30)
shoot smash "$at" --scheme Lagoon -- --seed 1 --input "$work/hold.txt"

# The fever: half a second after it lit, with the tower in its glow colours.
trace fever 30 --seed 1 --autoplay
at=$(frame_of fever '"FeverOn"' 32)
shoot fever "$at" --scheme Lagoon -- --seed 1 --autoplay

# A new zone, a third of a second after its chime: the next scheme, the banner and its burst.
at=$(frame_of fever '"Zone"' 20)
shoot zone "$at" -- --seed 1 --autoplay

# The score card, a second and a half into the end of a game that beat the best: the second
# "GameOver" of the run, after its continue was used.
trace over 40 --seed 1 --autoplay --games 2
at=$(grep -n -E '"GameOver' "$work/over.jsonl" | sed -n 2p | cut -d: -f1)
shoot game-over $((at + 90)) --scheme Lagoon -- --seed 1 --autoplay

# The continue panel, a second after it came up: a player who holds for a second, then taps now and
# then, until a tap lands on an obstacle.
awk 'BEGIN { print "1.2 down"; print "2.3 up"; for (t = 2.8; t < 40; t += 0.45) printf "%.2f tap\n", t }' \
  >"$work/taps.txt"
trace continue 40 --seed 3 --input "$work/taps.txt"
at=$(frame_of continue '"revive":true' 60)
shoot continue "$at" --scheme Candy -- --seed 3 --input "$work/taps.txt"
# The same hit a sixth of a second after it: the bit that ended the game pulsing through the dim.
at=$(frame_of continue '"revive":true' 10)
shoot fatal-hit "$at" --scheme Candy -- --seed 3 --input "$work/taps.txt"

# Two more slice shapes in two more moods.
trace gear 4 --seed 2 --input "$work/hold.txt"
at=$(bounce_of gear 2.4 8)
shoot theme-gear "$at" --scheme "Violet Night" -- --seed 2 --input "$work/hold.txt"
trace petal 4 --seed 5 --input "$work/hold.txt"
at=$(bounce_of petal 2.4 8)
shoot theme-petal "$at" --scheme Citrus -- --seed 5 --input "$work/hold.txt"

# The settings, opened from the pause menu, with the bold obstacles switched on; then the game with
# them, resumed, a second later.
printf '1.6 tap\n2 button ButtonPause\n2.5 button ButtonSettings\n3 toggle ButtonBoldObstacles\n' \
  >"$work/settings.txt"
shoot settings 200 --scheme Lagoon -- --seed 3 --input "$work/settings.txt"
cp "$work/settings.txt" "$work/bold.txt"
printf '3.2 button ButtonSettingsClose\n3.4 button ButtonPauseClose\n4.5 tap\n' >>"$work/bold.txt"
shoot bold-obstacles 330 --scheme Lagoon -- --seed 3 --input "$work/bold.txt"

# The first start: the privacy question in its strip under the prompt, from a folder never played in.
mkdir -p "$work/data-first-run"
run shot-first-run "$TUMBLER_BIN" --size "$size" --fps "$fps" --seconds 1.4 --data-dir "$work/data-first-run" \
  --screenshot "$out/first-run.png" --scheme Lagoon --seed 10
echo "$out/first-run.png ($(wc -c <"$out/first-run.png") bytes)"

# A landscape window, in play, on a first start: the points and the meter beside the tower, the
# privacy question in the corner.
mkdir -p "$work/data-landscape"
run shot-landscape "$TUMBLER_BIN" --size 1280x720 --fps "$fps" --seconds 2.7 --data-dir "$work/data-landscape" \
  --screenshot "$out/landscape.png" --scheme Lagoon --seed 1 --input "$work/hold.txt"
echo "$out/landscape.png ($(wc -c <"$out/landscape.png") bytes)"
