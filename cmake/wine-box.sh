#!/usr/bin/env bash
# The Wine environments ("boxes") of a test run; CTest runs these as fixtures.
#   wine-box.sh base BASE     makes the base prefix, once per build
#   wine-box.sh up BOX BASE   a copy of the base with an Xvfb display and a
#                             persistent wine server of its own
#   wine-box.sh down BOX      ends the server and the display, removes the copy
# A box belongs to the process that brought it up (CTest): it ends by itself
# when that process is gone, so an interrupted run leaves no servers behind,
# and another run in the same build folder can neither take nor end it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# Wine reads the prefix's settings once per server; a change here makes every
# build remake its base.
settings="unmanaged,nodebugger,ownfolders"

base() {
  local dir="$1" stamp
  mkdir -p "$(dirname "$dir")"
  # Two runs of one build folder make the base one after the other.
  exec 9>"$dir.lock"
  flock 9
  stamp="$(wine --version 2>/dev/null) $settings"
  if [ -f "$dir/.korv-base" ] && [ "$(cat "$dir/.korv-base")" = "$stamp" ]; then
    return 0
  fi
  rm -rf "$dir" "$dir.new"
  KORV_WINEPREFIX="$dir.new"
  . "$here/../scripts/wine-env.sh"
  wine_utf8_locale
  wine_xvfb_start
  wine_prefix_make
  # The server writes the registry to disk when it ends.
  wineserver -w >/dev/null 2>&1 || true
  # Wine links the user's Desktop, Documents and the like to the host's home:
  # each box gets folders of its own instead, so that no test sees or changes
  # the host's files or those of another box.
  local link
  while IFS= read -r -d '' link; do
    rm -f "$link"
    mkdir -p "$link"
  done < <(find "$dir.new/drive_c/users" -type l -print0)
  wine_xvfb_stop
  if [ ! -f "$dir.new/system.reg" ] || [ ! -f "$dir.new/.korv-nodebugger" ]; then
    echo "wine-box: could not make the Wine prefix $dir.new" >&2
    return 1
  fi
  echo "$stamp" >"$dir.new/.korv-base"
  mv "$dir.new" "$dir"
  echo "wine-box: made the base prefix $dir"
}

# The pid in a file, when it still names a process whose command line holds
# the word (a pid of an ended run may be another program's by now).
live_pid() {
  local file="$1" word="$2" pid
  [ -f "$file" ] || return 1
  pid="$(cat "$file")"
  [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$word" && echo "$pid"
}

# A process as "pid:start time", which a later process with the same pid does
# not share; empty when it has ended.
process_id() {
  local start
  start="$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20)" || return 0
  [ -n "$start" ] && echo "$1:$start"
}

# The process (CTest) of the run a box belongs to, when it still runs.
live_owner() {
  local box="$1" id
  [ -f "$box/owner" ] || return 1
  id="$(cat "$box/owner")"
  [ -n "$id" ] && [ "$(process_id "${id%%:*}")" = "$id" ] && echo "$id"
}

# Ends a box of the run `as`. A box that another run still uses (two runs in
# one build folder) is left alone. The caller holds the box's lock.
end_box() {
  local box="$1" as="$2" pid
  [ -d "$box" ] || return 0
  if pid="$(live_owner "$box")" && [ "$pid" != "$as" ]; then
    echo "wine-box: $box belongs to another test run (process ${pid%%:*}); left alone" >&2
    return 0
  fi
  if [ -d "$box/prefix" ]; then
    WINEPREFIX="$box/prefix" wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$box/prefix" wineserver -w >/dev/null 2>&1 || true
  fi
  if pid="$(live_pid "$box/xvfb.pid" Xvfb)"; then
    kill "$pid" 2>/dev/null || true
  fi
  if [ -z "${KORV_BOX_WATCH:-}" ] && pid="$(live_pid "$box/watch.pid" "wine-box.sh watch")"; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -rf "$box"
}

# end_box under the box's lock, so that the owner it checks cannot change
# before the box is gone.
down() {
  exec 8>"$1.lock"
  flock 8
  end_box "$@"
  exec 8>&-
}

# The prefix is mostly Wine's program files (some 700 MB), which Wine only
# reads: they are linked, not copied. Every other file (registry, ini files)
# is a copy of its own, so that writing it changes only this box.
copy_prefix() {
  local from="$1" to="$2" f
  cp -a --link "$from" "$to"
  while IFS= read -r -d '' f; do
    cp -p "$f" "$f.copy"
    mv -f "$f.copy" "$f"
  done < <(find "$to" -type f -links +1 -regextype posix-extended \
    ! -iregex '.*\.(dll|exe|drv|sys|nls|ocx|cpl|acm|ax|tlb|ds|com|msstyles)' -print0)
}

up() {
  local box="$1" base="$2" owner pid
  owner="$(process_id "$PPID")"
  if [ ! -f "$base/.korv-base" ]; then
    echo "wine-box: no base prefix at $base" >&2
    return 1
  fi
  # Claiming the box and checking that no other run holds it are one step.
  exec 8>"$box.lock"
  flock 8
  if pid="$(live_owner "$box")" && [ "$pid" != "$owner" ]; then
    echo "wine-box: $box is in use by another test run (process ${pid%%:*}) of this build folder" >&2
    return 1
  fi
  end_box "$box" "$owner"
  mkdir -p "$box"
  echo "$owner" >"$box/owner"
  exec 8>&-
  copy_prefix "$base" "$box/prefix"
  KORV_WINEPREFIX="$box/prefix"
  . "$here/../scripts/wine-env.sh"
  wine_utf8_locale
  wine_xvfb_start
  echo "$KORV_XVFB_PID" >"$box/xvfb.pid"
  echo "$DISPLAY" >"$box/display"
  wine_server_start "$box/server.log"
  # The desktop process too: otherwise the first case of the box to show a
  # window starts it, and that case alone runs while it comes up.
  wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
  # The watcher outlives this script; its output goes nowhere so that CTest,
  # which waits for the output pipes of a test to close, is not held up.
  KORV_BOX_WATCH=1 "$0" watch "$box" "$owner" </dev/null >/dev/null 2>&1 &
  echo $! >"$box/watch.pid"
  echo "wine-box: $box on display $DISPLAY"
}

watch() {
  local box="$1" owner="$2"
  while [ "$(process_id "${owner%%:*}")" = "$owner" ] && [ -f "$box/display" ]; do
    sleep 2
  done
  [ -f "$box/display" ] && down "$box" "$owner"
  return 0
}

# Wine takes only absolute prefix paths.
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

case "${1:-}" in
  base) base "$(absolute "$2")" ;;
  up) up "$(absolute "$2")" "$(absolute "$3")" ;;
  down) down "$(absolute "$2")" "$(process_id "$PPID")" ;;
  watch) watch "$2" "$3" ;;
  *)
    echo "usage: wine-box.sh base BASE | up BOX BASE | down BOX" >&2
    exit 2
    ;;
esac
