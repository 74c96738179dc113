#!/usr/bin/env bash
# Runs a Windows program under Wine; CTest runs every test program through it.
# In a test run KORV_WINE_BOX names the box (cmake/wine-box.sh) whose prefix
# and display the program gets. Run by hand, it takes KORV_WINEPREFIX (or the
# developer's own prefix below) and the current display.
here="$(cd "$(dirname "$0")" && pwd)"
if [ -n "${KORV_WINE_BOX:-}" ]; then
  if [ ! -f "$KORV_WINE_BOX/display" ]; then
    echo "wine-run: the Wine box $KORV_WINE_BOX is not up" >&2
    exit 1
  fi
  KORV_WINEPREFIX="$KORV_WINE_BOX/prefix"
  DISPLAY="$(cat "$KORV_WINE_BOX/display")"
  export DISPLAY
fi
KORV_WINEPREFIX="${KORV_WINEPREFIX:-$HOME/.local/share/korvala-wine}"
. "$here/../scripts/wine-env.sh"
wine_utf8_locale
# setarch -R: see wine() in wine-env.sh.
if [ -z "${KORV_WINE_BOX:-}" ]; then
  wine_prefix_make
  exec setarch -R wine "$@"
fi
# The program ends with this script, as when CTest stops it at its time limit.
setpriv --pdeathsig KILL setarch -R wine "$@"
rc=$?
# A test program that fails before its first line gives CTest nothing to show
# but this.
if [ "$rc" -ne 0 ]; then
  echo "wine-run: $1 ended with exit code $rc" >&2
  if [ -s "$KORV_WINE_BOX/server.log" ]; then
    echo "wine-run: the Wine server of the box said:" >&2
    tail -n 20 "$KORV_WINE_BOX/server.log" >&2
  fi
fi
exit "$rc"
