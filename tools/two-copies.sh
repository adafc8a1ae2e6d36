#!/usr/bin/env bash
# Two copies of the game on one data folder for a minute while a third process reads the save file
# in a loop:
#   tools/two-copies.sh [SECONDS] [PRESET]
# Builds PRESET (release unless told; dev runs the same under ASan and UBSan), then each copy plays
# run after run of the headless game on the folder (autoplayed games by turns with runs that flip
# the sound switch 100 times) while the watcher decodes every content it finds at the save file's
# path. It passes when every content seen decodes, each run that found the folder in use said so
# and wrote nothing, the folder passed between the copies, and the top score is the best game of
# all the runs that saved. The suite runs the same test for 8 seconds.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

seconds=${1:-60}
preset=${2:-release}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [SECONDS] [PRESET]" >&2
  exit 2
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j8 --target test_proof tumbler
TUMBLER_PROOF_SECONDS=$seconds "build/$preset/tests/proof/test_proof" --gtest_filter='TwoCopies.*'
