#!/usr/bin/env bash
# Installs what is missing, builds the game and its skin tool, lays them out
# in build/dist as the handheld would hold them, and runs the game there in a
# window NOUGHTS_SCALE times the handheld's screen (unless set, the largest
# up to 4 times that fits the screen) through the desktop launcher
# (desktop/launcher.in).  Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target noughts noughts-skin
cmake --install build --prefix build/dist > /dev/null
exec build/noughts-run "$@"
