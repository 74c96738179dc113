#!/usr/bin/env bash
# Builds everything and runs the whole test suite under Wine and Xvfb.
# Exits non-zero on any failure; CTest's summary is the last thing it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/build.sh
. scripts/wine-env.sh
wine_env_start yes
trap wine_env_stop EXIT
ctest --preset mingw -j"$(nproc)" "$@"
