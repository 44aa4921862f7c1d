#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game
# need, and any further packages named on the command line (the benchmark and
# fuzzing scripts name theirs).
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev
  # sdl12-compat as a second runtime beside classic SDL 1.2, for the tests;
  # never its -dev or -shim packages, which remove the classic ones.
  libsdl1.2-compat
  desktop-file-utils openbox lintian man-db
  libgtest-dev libpng-dev
  xvfb xdotool x11-utils x11-apps imagemagick procps gcc libx11-dev
  # the skin format writer (tools/skinformat.py) the format tests run
  python3
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
