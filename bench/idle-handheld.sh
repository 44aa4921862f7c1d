#!/usr/bin/env bash
# What the idle game costs on the emulated handhelds: its wake-ups a second
# and its share of an emulated core, counted inside each machine from the
# game's own /proc counters on the setup screen once the opening screen's
# repaints are over, and how long it takes to end on SIGTERM.
#
#   bash bench/idle-handheld.sh
#
# One machine at a time, each booted once, with one emulated core: the port
# on the emulated ARM handheld with SDL2 2.26 and with SDL2 2.0.14
# (tests/device/device_test.sh --bench), then the OPK's program on the
# emulated OpenDingux machine (tests/opendingux/handheld_test.sh --bench).
# Prints a table of them; docs/benchmarks.md says what the figures mean.
# IDLE_SETTLE (seconds from the game's skin loaded to the count, default
# 10) and IDLE_SECONDS (the count, default 20) change the times; JOBS=N the
# parallel jobs of the builds (default 3).
set -euo pipefail
if [ "${1:-}" = -h ] || [ "${1:-}" = --help ]; then
    sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
    exit 0
fi
[ $# -eq 0 ] || { echo "usage: $0 (no arguments; --help says more)" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
export JOBS=${JOBS:-3}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/noughts-idlebench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

started=$SECONDS
status=0
for harness in tests/device/device_test.sh tests/opendingux/handheld_test.sh; do
    echo "== $harness --bench" >&2
    if ! bash "$root/$harness" --bench >"$WORK/rows" 2>"$WORK/log"; then
        cat "$WORK/log" >&2
        echo "$0: $harness --bench failed" >&2
        status=1
    fi
    grep '^  ' "$WORK/log" >&2 || true
    cat "$WORK/rows" >>"$WORK/table"
done
echo
echo "| path | wake-ups/s | CPU, % of an emulated core | SIGTERM to the end, ms | to its last line, ms |"
echo "|---|---|---|---|---|"
grep '^| ' "$WORK/table" || true
echo
echo "($((SECONDS - started)) s in all)"
exit "$status"
