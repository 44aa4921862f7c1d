#!/usr/bin/env bash
# Installs what is missing, builds the game and packs it as a Debian package
# in build/ with CPack; prints the package's path.  Install it with
# `sudo apt install ./build/noughts_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target noughts noughts-skin noughts_icon
(cd build && cpack -G DEB >/dev/null)
ls "$PWD"/build/noughts_*.deb
