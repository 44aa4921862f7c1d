#!/usr/bin/env bash
# Installs what is missing, builds the game, lays it out in build/dist as the
# handheld would hold it, and runs it there in a window NOUGHTS_SCALE times
# the handheld's screen (2 unless set) through the desktop launcher
# (desktop/launcher.in).  Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target noughts
cmake --install build --prefix build/dist > /dev/null
exec build/noughts-run "$@"
