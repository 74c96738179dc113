# Sourced by run.sh and test.sh: a private Wine prefix and, when there is no
# display, an Xvfb of our own. wine_env_stop undoes both.
KORV_WINEPREFIX="${KORV_WINEPREFIX:-$PWD/build/wineprefix}"
export KORV_WINEPREFIX WINEPREFIX="$KORV_WINEPREFIX" WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
KORV_XVFB_PID=""

wine_env_start() {
  local want_own_display="${1:-no}"
  if [ "$want_own_display" = yes ] || [ -z "${DISPLAY:-}" ]; then
    # Xvfb names its display on -displayfd once it takes connections, and
    # exits when another server took that number first (two runs starting at
    # once): then the next number is tried, so DISPLAY is always our own.
    local n ready fifo
    fifo="$(mktemp -u "${TMPDIR:-/tmp}/korv-xvfb.XXXXXX")"
    mkfifo "$fifo"
    for n in $(seq 91 140); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
      Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -displayfd 3 3>"$fifo" >/dev/null 2>&1 &
      KORV_XVFB_PID=$!
      ready=""
      read -r -t 60 ready <"$fifo" || true
      if [ "$ready" = "$n" ]; then
        export DISPLAY=":$n"
        break
      fi
      kill "$KORV_XVFB_PID" >/dev/null 2>&1 || true
      wait "$KORV_XVFB_PID" 2>/dev/null || true
      KORV_XVFB_PID=""
    done
    rm -f "$fifo"
    if [ -z "$KORV_XVFB_PID" ]; then
      echo "wine-env: could not start Xvfb on any display from :91 to :140" >&2
      return 1
    fi
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
  fi
  if [ ! -f "$WINEPREFIX/.korv-unmanaged" ]; then
    # Xvfb has no window manager: unmanaged windows spare a 2 s wait each
    # time a shown window is hidden or destroyed.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.korv-unmanaged"
  fi
  if [ ! -f "$WINEPREFIX/.korv-nodebugger" ]; then
    # A program that crashes ends at once with a failing exit code: without a
    # debugger named here Wine attaches its own, which hangs until the test's
    # time limit.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.korv-nodebugger"
  fi
  # One persistent server keeps every test program's start fast. Its service
  # processes are started here, with their output going nowhere: started by the
  # first test instead, they would hold that test's output pipe open.
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

wine_env_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$KORV_XVFB_PID" ]; then
    kill "$KORV_XVFB_PID" >/dev/null 2>&1 || true
    wait "$KORV_XVFB_PID" 2>/dev/null || true
  fi
}
