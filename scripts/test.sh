#!/usr/bin/env bash
# Builds everything and runs the whole test suite under Wine and Xvfb. CTest
# brings up the Wine boxes the cases run in (cmake/wine-box.sh); the cases of
# a box run one after another, so the boxes set how many run at once. Exits
# non-zero on any failure; CTest's summary is the last thing it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/build.sh
# One job per box: with fewer, the boxes left waiting would finish last.
boxes="$(ctest --preset mingw -N -R '^wine\..*\.up$' | grep -c 'Test *#')"
jobs="$(nproc)"
[ "$boxes" -gt "$jobs" ] && jobs="$boxes"
# A case that fails runs once more: a few cases that drive real input or
# several programs' windows fail now and then on a loaded machine. Both runs
# stay in the output, so such a case still shows.
ctest --preset mingw -j"$jobs" --repeat until-pass:2 "$@"
