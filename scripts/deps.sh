#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Runs as root, or through sudo; does nothing when everything is there.
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 xvfb xauth cmake googletest xdotool rapidjson-dev python3 python3-cryptography)
# "deps.sh test": the tests also run with more fonts than Wine's own, as a
# user's machine has them, so that no test can lean on which fonts exist; the
# recurrence tests compare with python-dateutil's expansion, the note pages are
# parsed by html5lib, the notes archives are checked by unzip and zipinfo,
# rsync plans the mirror's one-way passes as the tests' oracle and the snippet
# file tests compare with PyYAML's reading of YAML.
if [ "${1:-}" = test ]; then
  packages+=(fonts-dejavu fonts-urw-base35 python3-dateutil python3-html5lib unzip rsync python3-yaml)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq </dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
