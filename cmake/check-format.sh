#!/usr/bin/env bash
# check-format.sh SOURCE_DIR: fails when clang-format would change a C++ file
# under src/, tests/ or bench/ (.clang-format gives the layout).
set -uo pipefail
cd "$1" || exit 1
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is missing (scripts/deps.sh test installs it)" >&2
  exit 1
fi
mapfile -d '' files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if out="$(clang-format --dry-run --Werror "${files[@]}" 2>&1)"; then
  echo "check-format: ${#files[@]} files follow .clang-format"
  exit 0
fi
bad="$(grep -o '^[^:]*\.\(cpp\|h\):[0-9]*:[0-9]*: error' <<<"$out" | cut -d: -f1 | sort -u)"
if [ -z "$bad" ]; then
  echo "$out" >&2
  exit 1
fi
echo "check-format: $(wc -l <<<"$bad") of ${#files[@]} files differ from .clang-format (clang-format -i FILE):" >&2
echo "$bad" >&2
exit 1
