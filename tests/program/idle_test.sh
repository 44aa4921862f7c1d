#!/usr/bin/env bash
# An idle game must not spin: in setup mode and on a human's turn it waits
# for the pad.  A spinning loop takes a whole core, or as much of one as a
# busy machine leaves it; an idle game took 0.4 to 0.8 % here, and up to 3 %
# while the rest of the suite ran beside it, so the line is drawn at 20 %,
# far from both.
. "$(dirname "$0")/lib.sh"

if [ -n "${NOUGHTS_SANITIZED:-}" ]; then
    echo "processor use of a sanitized build says nothing of the game's; skipped"
    exit 77
fi
if [ -n "${NOUGHTS_EMULATED:-}" ]; then
    echo "processor use under an emulator is the emulator's as much as the game's; skipped"
    exit 77
fi

dir=$(gamedir idle)
out="$WORK/idle.out"
startx
start "$NOUGHTS_BIN" "$dir" "$out"
findwindow || { show "$out"; fail "no game window"; finish; }

# Processor time of the game so far, in clock ticks, user and system.
ticks() { awk '{ print $14 + $15 }' "/proc/$(gamepid)/stat"; }
hz=$(getconf CLK_TCK)

# measure WHAT: ten seconds of idling, at most 20 % of a core.
measure() {
    local before after used
    before=$(ticks)
    sleep 10
    after=$(ticks)
    used=$((after - before))
    echo "$1: $used of $((10 * hz)) ticks in 10 s"
    [ $((used * 100)) -le $((20 * 10 * hz)) ] || fail "$1 used $used ticks in 10 s"
}

sleep 1
measure "setup mode"
keys a
waitline "$out" "Trying to open font:skins/default/DejaVuSans-Bold.ttf" || true
sleep 1
measure "a human's turn"

keys Return
finished "$GAME"
expect_status "Start" 0 "$STATUS" "$out"
expect_goodbye_last "Start" "$out"
finish
