#!/usr/bin/env bash
# Runs a libFuzzer target for a number of seconds, or every target one after the other:
#   tools/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   tools/fuzz.sh all SECONDS [libFuzzer options...]
# TARGET names a fuzz/<TARGET>Fuzz.cpp: SaveFiles, SaveStore, StatsStore, Content, InputScript,
# PreferenceFile, Replay. Builds the `fuzz` preset (clang with libFuzzer, ASan and UBSan) in build/fuzz,
# grows a work corpus in build/fuzz/corpus/TARGET from the seeds kept in the repository, and keeps
# any input that fails in build/fuzz/findings/. A finding is fixed and then copied into
# fuzz/seeds/TARGET/, where the replay test of the normal build runs it on every test run.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

if [ $# -lt 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET|all SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2

targets() { for f in fuzz/*Fuzz.cpp; do f=${f#fuzz/}; echo "${f%Fuzz.cpp}"; done; }

# The seeds of a target; the stores also start from the save and statistics files of fuzz/corpus.
seeds() {
  [ -d "fuzz/seeds/$1" ] && echo "fuzz/seeds/$1"
  case $1 in SaveFiles | SaveStore | StatsStore) echo fuzz/corpus ;; esac
}

dictionary() {
  case $1 in
    SaveFiles | SaveStore | StatsStore) echo fuzz/nrbf.dict ;;
    Content) echo fuzz/json.dict ;;
    InputScript) echo fuzz/script.dict ;;
    PreferenceFile) echo fuzz/preferences.dict ;;
  esac
}

run() {
  local name=$1
  shift
  if [ ! -f "fuzz/${name}Fuzz.cpp" ]; then
    echo "no fuzz target $name; there are: $(targets | tr '\n' ' ')" >&2
    exit 2
  fi
  cmake --build --preset fuzz --target "fuzz_$name" >/dev/null
  local work=build/fuzz/corpus/$name
  mkdir -p "$work" build/fuzz/findings
  local dict
  dict=$(dictionary "$name")
  # A small quarantine keeps ASan's own memory inside the RSS limit.
  ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:detect_leaks=1} \
    "build/fuzz/fuzz/fuzz_$name" ${dict:+-dict="$dict"} -max_total_time="$seconds" \
    -rss_limit_mb=256 -malloc_limit_mb=16 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$name-" "$@" "$work" $(seeds "$name")
}

cmake --preset fuzz >/dev/null
if [ "$target" = all ]; then
  for name in $(targets); do
    echo "== $name, $seconds s"
    run "$name" "$@"
  done
else
  run "$target" "$@"
fi
