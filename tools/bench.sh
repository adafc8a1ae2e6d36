#!/usr/bin/env bash
# Builds the release preset and runs the Google Benchmark suite (start-up, play frame, glow, save and
# load, rendered frame, ...), each benchmark repeated, and prints one line per benchmark: the median
# real and CPU times and how much the repetitions varied. Extra arguments go to the benchmark binary,
# for example: tools/bench.sh --benchmark_filter=Save
# The raw figures stay in build/release/bench.json, the benchmark's own report in bench.txt.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target tumbler_bench >/dev/null
out=build/release/bench.json
# The renderer's benchmarks draw through SDL's offscreen driver when there is no display.
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ./build/release/bench/tumbler_bench \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >build/release/bench.txt

# Google Benchmark writes one JSON field a line; the spread is the standard deviation of the
# repetitions over their mean.
awk '
  function value(line) { sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/"/, "", line); return line }
  /"run_name":/ { base = value($0); kind = "median" }
  /"aggregate_name":/ { kind = value($0) }
  /"real_time":/ { real = value($0) }
  /"cpu_time":/ { cpu = value($0) }
  /"time_unit":/ { unit = value($0) }
  /"error_message":/ { failed = value($0) }
  /^    }/ {
    if (base != "") {
      if (!(base in seen)) { seen[base] = 1; order[++n] = base }
      if (kind == "median") { r[base] = real; c[base] = cpu; u[base] = unit; e[base] = failed }
      if (kind == "mean") mean[base] = real
      if (kind == "stddev") sd[base] = real
    }
    base = ""; failed = ""
  }
  END {
    printf "%-48s %14s %14s %8s\n", "benchmark", "median real", "median CPU", "spread"
    for (i = 1; i <= n; ++i) {
      b = order[i]
      if (e[b] != "") { printf "%-48s %s\n", b, "failed: " e[b]; continue }
      spread = (b in sd && mean[b] > 0) ? sprintf("%.1f%%", 100 * sd[b] / mean[b]) : "-"
      printf "%-48s %11.3f %-2s %11.3f %-2s %8s\n", b, r[b], u[b], c[b], u[b], spread
    }
  }' "$out"
