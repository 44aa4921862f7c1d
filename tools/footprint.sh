#!/usr/bin/env bash
# Prints what the idle game costs on each SDL 1.2 runtime: processor time
# over ten seconds on the setup screen and the resident memory (VmRSS, and
# its peak VmHWM), the real binary in a window under Xvfb.  Needs a build
# (bash tools/test.sh or cmake --build build); usage: tools/footprint.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/noughts" ]; then
    echo "footprint.sh: no game at $build/noughts; build it first (cmake -S . -B $build && cmake --build $build)" >&2
    exit 2
fi
export NOUGHTS_BIN=$PWD/$build/noughts NOUGHTS_FAKEMENU_BIN=$PWD/$build/noughts
export NOUGHTS_SOURCE_DIR=$PWD NOUGHTS_FAKEMENU_LOG=/dev/null
source tests/program/lib.sh
RUN_TIMEOUT=60
startx
hz=$(getconf CLK_TCK)
compat=${NOUGHTS_COMPAT_LIBDIR:-/usr/lib/$(gcc -print-multiarch)/sdl12-compat}

# measure RUNTIME LIBDIR: one run of the game on the runtime in LIBDIR.
measure() {
    local out="$WORK/$1.out" pid before after
    export NOUGHTS_EXPECT_SDL=$1
    LD_LIBRARY_PATH=$2 start "$NOUGHTS_BIN" "$(gamedir "$1")" "$out"
    findwindow || { fail "$1: no game window"; show "$out"; return; }
    sleep 1
    pid=$(gamepid)
    before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep 10
    after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    printf '%-8s %4d of %d ticks in 10 s (%s %% of a core)  %s  %s\n' "$1" $((after - before)) $((10 * hz)) \
        "$(awk -v t=$((after - before)) -v h="$hz" 'BEGIN { printf "%.1f", t * 100 / (10 * h) }')" \
        "$(grep VmRSS "/proc/$pid/status" | tr -s ' \t' ' ')" "$(grep VmHWM "/proc/$pid/status" | tr -s ' \t' ' ')"
    keys Return
    finished "$GAME"
}

measure classic ""
measure compat "$compat"
finish
