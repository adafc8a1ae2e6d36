#!/bin/bash
# The board's read figures: a release tumbler-board on 127.0.0.1 with 20 verified games on its
# board, loaded by wrk on GET /api/boards/all?token=... (the top 20 and a player's rank), with
# SQLite and with a throwaway PostgreSQL (tools/board-postgres.sh). Prints wrk's latency table.
#   tools/board-load.sh [SECONDS] [CONNECTIONS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
connections=${2:-32}
bin="$root/build/release/app"
[ -x "$bin/tumbler-board" ] || cmake --build --preset release --target tumbler_board tumbler_headless >/dev/null
work=$(mktemp -d)
chmod 755 "$work"  # the postgres user makes its cluster inside
board_pid=""
cleanup() {
  [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null && wait "$board_pid" 2>/dev/null || true
  "$root/tools/board-postgres.sh" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Twenty games to rank: the autoplayer's, each posted from a device of its own.
"$bin/tumbler-headless" --autoplay --seed 3 --games 24 --seconds 3600 --data-dir "$work/games" >/dev/null 2>&1

run() {
  local name=$1 database=$2 port=18700
  "$bin/tumbler-board" --database "$database" --port "$port" --posts-per-minute 0 --token-posts-per-minute 0 \
    --reads-per-minute 0 --threads 8 >"$work/$name.log" 2>&1 &
  board_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/$name.log" && break; sleep 0.05; done
  local i=0
  for f in "$work"/games/replay-0*.replay; do
    i=$((i + 1))
    payload=$(basenc --base64url -w0 "$f" | tr -d '=')
    curl -s -o /dev/null -X POST "http://127.0.0.1:$port/api/scores" \
      -d "{\"replay\":\"$payload\",\"name\":\"player $i\",\"token\":\"load-device-token-$i\"}"
  done
  echo "== $name: $(curl -s "http://127.0.0.1:$port/api/boards/all" | grep -o '"rank"' | wc -l) entries, load $(cut -d' ' -f1 /proc/loadavg)"
  wrk -t4 -c"$connections" -d"${seconds}s" --latency "http://127.0.0.1:$port/api/boards/all?token=load-device-token-3" |
    grep -E "Requests/sec|Latency|50%|90%|99%"
  kill "$board_pid"
  wait "$board_pid" || true
  board_pid=""
}

run SQLite "$work/board.db"
"$root/tools/board-postgres.sh" start "$work/pg"
run PostgreSQL "$(cat "$work/pg/address")"
