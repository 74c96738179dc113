#!/usr/bin/env bash
# Configures and builds Korvala.exe, the tests and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/scripts/deps.sh"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$(nproc)"
