#!/usr/bin/env bash
# Builds Korvala and starts it under Wine: on the current display, or under an
# Xvfb of its own when there is none. KORV_DATA_DIR picks another data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
. scripts/wine-env.sh
wine_env_start
trap wine_env_stop EXIT
echo "run: starting Korvala.exe (display $DISPLAY)"
wine build/mingw/Korvala.exe "$@"
