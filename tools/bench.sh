#!/usr/bin/env bash
# Builds the release preset and runs the Google Benchmark suite (start-up, play frame, glow, save and
# load, rendered frame, ...), each benchmark repeated, and prints one line per benchmark: the median
# real and CPU times and how much the repetitions varied. Extra arguments go to the benchmark binary,
# for example: tools/bench.sh --benchmark_filter=Save
# The raw figures stay in build/release/bench.csv.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target tumbler_bench >/dev/null
out=build/release/bench.csv
# The renderer's benchmarks draw through SDL's offscreen driver when there is no display.
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ./build/release/bench/tumbler_bench \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv "$@" >"$out"

# The spread is the standard deviation of the repetitions over their mean (the CSV's own cv column
# comes scaled by the time unit).
awk -F, '
  NR == 1 { next }
  {
    name = $1; gsub(/"/, "", name)
    if (match(name, /_(mean|median|stddev|cv)$/)) {
      base = substr(name, 1, RSTART - 1); kind = substr(name, RSTART + 1)
    } else {
      base = name; kind = "median"
    }
    if (!(base in seen)) { seen[base] = 1; order[++n] = base }
    if (kind == "median") { real[base] = $3; cpu[base] = $4; unit[base] = $5 }
    if (kind == "mean") mean[base] = $3
    if (kind == "stddev") sd[base] = $3
  }
  END {
    printf "%-48s %14s %14s %8s\n", "benchmark", "median real", "median CPU", "spread"
    for (i = 1; i <= n; ++i) {
      b = order[i]
      spread = (b in sd && mean[b] > 0) ? sprintf("%.1f%%", 100 * sd[b] / mean[b]) : "-"
      printf "%-48s %11.3f %-2s %11.3f %-2s %8s\n", b, real[b], unit[b], cpu[b], unit[b], spread
    }
  }' "$out"
