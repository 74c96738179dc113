# Sourced by everything that runs Wine (run.sh, test.sh, screenshot.sh,
# cmake/wine-run.sh, cmake/wine-box.sh): a private Wine prefix with the
# project's settings, a UTF-8 locale for Wine and, when there is no display or
# one is wanted, an Xvfb of our own. wine_env_stop undoes wine_env_start.
KORV_WINEPREFIX="${KORV_WINEPREFIX:-$PWD/build/wineprefix}"
export KORV_WINEPREFIX WINEPREFIX="$KORV_WINEPREFIX" WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
KORV_XVFB_PID=""

# Wine starts without address randomisation: with it, now and then a start
# finds the place of Wine's shared user data taken and fails ("failed to map
# the shared user data") before the program runs.
wine() { setarch -R wine "$@"; }

# Wine names host files in the charset of the locale: under an ASCII locale
# (LC_ALL=C, or no LANG at all, as in stock containers) a file name with "ö"
# can be neither made nor found. C.UTF-8 exists on every Debian.
wine_utf8_locale() {
  case "$(locale charmap 2>/dev/null)" in
    UTF-8 | utf8) ;;
    *) export LC_ALL=C.UTF-8 ;;
  esac
}

# Starts an Xvfb on a display number it picks itself (so two runs starting at
# once never share one) and sets DISPLAY and KORV_XVFB_PID. The server's output
# goes nowhere: it must hold no pipe of its caller open.
wine_xvfb_start() {
  local fifo ready=""
  fifo="$(mktemp -u "${TMPDIR:-/tmp}/korv-xvfb.XXXXXX")"
  mkfifo "$fifo"
  Xvfb -screen 0 1600x1000x24 -nolisten tcp -displayfd 3 3>"$fifo" </dev/null >/dev/null 2>&1 &
  KORV_XVFB_PID=$!
  read -r -t 60 ready <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$ready" ]; then
    kill "$KORV_XVFB_PID" >/dev/null 2>&1 || true
    KORV_XVFB_PID=""
    echo "wine-env: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$ready"
}

wine_xvfb_stop() {
  if [ -n "$KORV_XVFB_PID" ]; then
    kill "$KORV_XVFB_PID" >/dev/null 2>&1 || true
    wait "$KORV_XVFB_PID" 2>/dev/null || true
    KORV_XVFB_PID=""
  fi
}

# Makes $WINEPREFIX when it is missing and gives it the project's settings.
wine_prefix_make() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    setarch -R wineboot -i </dev/null >/dev/null 2>&1 || true
  fi
  if [ ! -f "$WINEPREFIX/.korv-unmanaged" ]; then
    # Xvfb has no window manager: unmanaged windows spare a 2 s wait each
    # time a shown window is hidden or destroyed.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.korv-unmanaged"
  fi
  if [ ! -f "$WINEPREFIX/.korv-nodebugger" ]; then
    # A program that crashes ends at once with a failing exit code: without a
    # debugger named here Wine attaches its own, which hangs until the test's
    # time limit.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f </dev/null >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.korv-nodebugger"
  fi
}

# One persistent server keeps every program's start fast. Its service
# processes are started here, with their output going nowhere: started by the
# first test instead, they would hold that test's output pipe open.
# (The server's messages go to the file given, if any.)
wine_server_start() {
  local log="${1:-/dev/null}"
  wineserver -p </dev/null >>"$log" 2>&1 || true
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

wine_env_start() {
  local want_own_display="${1:-no}"
  wine_utf8_locale
  if [ "$want_own_display" = yes ] || [ -z "${DISPLAY:-}" ]; then
    wine_xvfb_start || return 1
  fi
  wine_prefix_make
  wine_server_start
}

wine_env_stop() {
  wineserver -k >/dev/null 2>&1 || true
  wine_xvfb_stop
}
