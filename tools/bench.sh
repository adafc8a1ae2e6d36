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

awk -F, '
  NR == 1 { next }
  {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_median$/) { base = substr(name, 1, length(name) - 7); real[base] = $3; cpu[base] = $4; unit[base] = $5; order[++n] = base }
    else if (name ~ /_cv$/) { base = substr(name, 1, length(name) - 3); cv[base] = $3 }
    else if (name !~ /_(mean|stddev)$/) { real[name] = $3; cpu[name] = $4; unit[name] = $5; order[++n] = name }
  }
  END {
    printf "%-48s %14s %14s %8s\n", "benchmark", "median real", "median CPU", "spread"
    for (i = 1; i <= n; ++i) {
      b = order[i]
      spread = (b in cv) ? sprintf("%.1f%%", cv[b] * 100) : "-"
      printf "%-48s %11.3f %-2s %11.3f %-2s %8s\n", b, real[b], unit[b], cpu[b], unit[b], spread
    }
  }' "$out"
