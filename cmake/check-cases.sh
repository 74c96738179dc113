#!/usr/bin/env bash
# check-cases.sh LIST PROGRAM: CTest runs each test case of PROGRAM on its own,
# by the gtest filters in LIST that CMake read from the sources. Fails when the
# program holds a case that no filter runs, or a filter runs no case of it.
set -uo pipefail
list="$1"
program="$2"
here="$(cd "$(dirname "$0")" && pwd)"

if ! listing="$("$here/wine-run.sh" "$program" --gtest_list_tests </dev/null | tr -d '\r')"; then
  echo "check-cases: $program --gtest_list_tests failed" >&2
  exit 1
fi
# Lines "Suite." (or "Prefix/Suite./0") name the suite, indented lines its
# cases; comments after "#" give the parameters.
cases=()
suite=""
while IFS= read -r line; do
  line="${line%%#*}"
  line="${line%"${line##*[! ]}"}"
  [ -z "$line" ] && continue
  if [ "${line:0:1}" != " " ]; then
    suite="$line"
  else
    cases+=("$suite${line##* }")
  fi
done <<<"$listing"
mapfile -t filters <"$list"

# A case of a TEST_P, "Prefix/Suite.Name/Param", is run by "*/Suite.Name/*".
declare -A used=()
for f in "${filters[@]}"; do
  used["$f"]=""
done
bad=0
for c in "${cases[@]}"; do
  key="$c"
  if [[ "$c" == */*/* ]]; then
    key="${c#*/}"
    key="*/${key%/*}/*"
  fi
  if [ -z "${used[$key]+set}" ]; then
    echo "check-cases: $c is not run by CTest (are TEST, TEST_F or TEST_P and both names on one line?)" >&2
    bad=1
  else
    used["$key"]=1
  fi
done
for f in "${filters[@]}"; do
  if [ -z "${used[$f]}" ]; then
    echo "check-cases: the filter $f runs no case of $program" >&2
    bad=1
  fi
done
echo "check-cases: ${#cases[@]} cases, ${#filters[@]} CTest tests"
exit $bad
