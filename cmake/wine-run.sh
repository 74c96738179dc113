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
[ -n "${KORV_WINE_BOX:-}" ] || wine_prefix_make
exec wine "$@"
