#!/usr/bin/env bash
# Measures what the idle game costs on the desktop, on classic SDL 1.2 and on
# sdl12-compat, in a window under Xvfb: how often it wakes up and how much
# processor time it takes while it sits on the setup screen, and how soon
# it ends when asked to.  Prints a Markdown table.
#
#   bash tools/idle-bench.sh [--seconds N] [--runs N] [BUILD]
#
# Each runtime: the game is started on the setup screen and left until its
# opening repaints are over (they end 6.3 s after the opening screen); then
# for N seconds (20) its own counters in /proc are read before and after:
# the context switches of all its threads (voluntary and involuntary, each
# one a wake-up or a preemption) and its processor time, utime + stime in
# clock ticks and, finer, the run time the scheduler counts (schedstat).
# Then the time from SIGTERM, and from a press of Start (Return), to the
# game's end, the median of N runs (5) each.  Needs a build (cmake --build
# build) and Xvfb and xdotool (bash tools/deps.sh --test); the figures are
# this machine's, and a busy machine adds to the times.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
}

seconds=20 runs=5 build=build
while [ $# -gt 0 ]; do
    case $1 in
    -h | --help) usage; exit 0 ;;
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    -*) echo "idle-bench.sh: unknown option '$1'; try --help" >&2; exit 2 ;;
    *) build=$1; shift ;;
    esac
done
[[ $seconds =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]] ||
    { echo "idle-bench.sh: --seconds and --runs take whole numbers above 0" >&2; exit 2; }
if [ ! -x "$build/noughts" ]; then
    echo "idle-bench.sh: no game at $build/noughts; build it first (cmake -S . -B $build && cmake --build $build)" >&2
    exit 2
fi
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null ||
        { echo "idle-bench.sh: $tool is missing (bash tools/deps.sh --test installs it)" >&2; exit 2; }
done
compat=${NOUGHTS_COMPAT_LIBDIR:-/usr/lib/$(gcc -print-multiarch)/sdl12-compat}
if [ ! -e "$compat/libSDL-1.2.so.0" ]; then
    echo "idle-bench.sh: no sdl12-compat in $compat (bash tools/deps.sh --test installs it; NOUGHTS_COMPAT_LIBDIR names another folder)" >&2
    exit 2
fi

export NOUGHTS_BIN=$PWD/$build/noughts NOUGHTS_FAKEMENU_BIN=$PWD/$build/noughts
export NOUGHTS_SOURCE_DIR=$PWD NOUGHTS_FAKEMENU_LOG=/dev/null
source tests/program/lib.sh
# lib.sh's start ends a game that runs longer than this.
export RUN_TIMEOUT=$((seconds + 120))
startx
hz=$(getconf CLK_TCK)

# now: milliseconds on bash's clock, in microseconds' steps.
now() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 1000))
}

# switches PID: context switches of all the process's threads so far.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}
# ticks PID: processor time so far, user and system, in clock ticks.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
# runns PID: time on a processor so far of all its threads, in ns (0 when
# the kernel keeps no schedstat).
runns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'
}

# launch RUNTIME LIBDIR NAME: the game on its setup screen, its window
# focused; sets GAME (its timeout) and PID (the game).
launch() {
    local out="$WORK/$3.out"
    export NOUGHTS_EXPECT_SDL=$1
    LD_LIBRARY_PATH=$2 start "$NOUGHTS_BIN" "$(gamedir "$3")" "$out"
    if ! waitline "$out" "Well I tried loadskin" || ! findwindow; then
        show "$out"
        return 1
    fi
    PID=$(gamepid)
}

# idle RUNTIME LIBDIR: prints wake-ups/s, CPU % from ticks and from
# schedstat over $seconds idle seconds.
idle() {
    local s0 s1 t0 t1 r0 r1
    launch "$1" "$2" "idle-$1" || return 1
    # The opening repaints: 0.1 + 0.2 + ... + 3.2 s after the opening screen.
    sleep 7
    s0=$(switches "$PID") t0=$(ticks "$PID") r0=$(runns "$PID")
    sleep "$seconds"
    s1=$(switches "$PID") t1=$(ticks "$PID") r1=$(runns "$PID")
    awk -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v r=$((r1 - r0)) -v d="$seconds" -v hz="$hz" \
        'BEGIN { printf "%.2f|%.2f %%|%.3f %%\n", s / d, t * 100 / (d * hz), r / (d * 1e7) }'
    signalgame TERM
    finished "$GAME"
}

# median N...: the middle one of the numbers (the lower middle of an even count).
median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# quitting RUNTIME LIBDIR HOW: the median of $runs runs of the time from the
# request (SIGTERM or Return) to the game's end, in ms; the game idle on the
# setup screen, its repaints over.
quitting() {
    local i took=() before
    for ((i = 0; i < runs; i++)); do
        launch "$1" "$2" "quit-$1-$3-$i" || return 1
        sleep 7
        before=$(now)
        case $3 in
        TERM) kill -TERM "$PID" ;;
        Start) xdotool key Return ;;
        esac
        finished "$GAME"
        took+=($(($(now) - before)))
    done
    median "${took[@]}"
}

echo "| runtime, under Xvfb | wake-ups/s | CPU (ticks) | CPU (schedstat) | SIGTERM to exit | Start to exit |"
echo "|---|---|---|---|---|---|"
for runtime in classic compat; do
    libdir=
    [ $runtime = compat ] && libdir=$compat
    row=$(idle "$runtime" "$libdir") || { fail "$runtime: the game did not start"; continue; }
    term=$(quitting "$runtime" "$libdir" TERM) || { fail "$runtime: the game did not start"; continue; }
    start=$(quitting "$runtime" "$libdir" Start) || { fail "$runtime: the game did not start"; continue; }
    name="classic SDL 1.2"
    [ $runtime = compat ] && name="sdl12-compat"
    echo "| $name | ${row//|/ | } | $term ms | $start ms |"
done
finish >/dev/null
