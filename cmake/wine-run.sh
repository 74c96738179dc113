#!/bin/sh
# Runs a Windows program under Wine with the project's private prefix.
# scripts/test.sh sets KORV_WINEPREFIX and DISPLAY; the defaults serve a
# developer who runs one test program by hand.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEPREFIX="${KORV_WINEPREFIX:-$HOME/.local/share/korvala-wine}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
