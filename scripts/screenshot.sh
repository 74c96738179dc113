#!/usr/bin/env bash
# Builds Korvala, starts it under an Xvfb of its own with a few areas in a
# temporary data folder, saves a picture of the screen as docs/screenshot.png
# and ends the program again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

if ! command -v import >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "screenshot: installing imagemagick"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends imagemagick </dev/null >/dev/null
fi

. scripts/wine-env.sh
data="$(mktemp -d)"
cleanup() {
  wine_env_stop
  rm -rf "$data"
}
trap cleanup EXIT
wine_env_start yes

cat >"$data/config.json" <<'JSON'
{
  "schemaVersion": 5, "autostart": false, "wizardDone": true, "introShown": true, "language": "en",
  "areas": [
    {"id": "area-1", "title": "Programs", "x": 60, "y": 60, "w": 330, "h": 210, "layout": "ocean",
     "tabs": [{"title": "Tools", "items": ["C:\\windows\\notepad.exe", "C:\\windows\\regedit.exe",
       "C:\\windows\\system32\\cmd.exe", "C:\\windows\\system32\\calc.exe", "C:\\windows\\system32"]},
       {"title": "More", "items": []}]},
    {"id": "area-2", "title": "System folders", "x": 60, "y": 282, "w": 330, "h": 170, "layout": "ocean",
     "tabs": [{"title": "Tab 1", "items": ["C:\\windows", "C:\\windows\\Fonts", "C:\\users"]}]},
    {"id": "area-3", "title": "Projects", "x": 440, "y": 60, "w": 300, "h": 180, "layout": "forest",
     "tabs": [{"title": "Tab 1", "items": []}]},
    {"id": "area-4", "title": "Reading", "x": 790, "y": 60, "w": 280, "h": 240, "layout": "paper",
     "tabs": [{"title": "Tab 1", "items": ["C:\\windows\\win.ini", "C:\\windows\\system.ini"]}]},
    {"id": "area-5", "title": "Sunset", "x": 440, "y": 290, "w": 300, "h": 160, "layout": "sunset",
     "tabs": [{"title": "Tab 1", "items": []}]}
  ]
}
JSON

datadir="Z:${data//\//\\}"
KORV_DATA_DIR="$datadir" wine build/mingw/Korvala.exe >/dev/null 2>&1 &
# The log names each area window once it exists.
for _ in $(seq 1 300); do
  made=$(grep -c 'Bereich erstellt' "$data/app.log" 2>/dev/null) || made=0
  [ "$made" -ge 5 ] && break
  sleep 0.1
done
sleep 2  # let the icons load and the areas paint
import -window root -crop 1120x500+0+0 docs/screenshot.png
# Asked to close, the program ends as by its exit command.
wine taskkill /im Korvala.exe >/dev/null 2>&1 || true
for _ in $(seq 1 100); do
  grep -q '"msg":"Ende"' "$data/app.log" 2>/dev/null && break
  sleep 0.1
done
echo "screenshot: docs/screenshot.png"
