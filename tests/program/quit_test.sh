#!/usr/bin/env bash
# Asked to quit while two computers play (SIGTERM, SIGHUP, the window
# closed), the game makes no further move and no further pause: it ends at
# once, through its exit handler, with status 0.  How long it takes is
# printed for a person to read, not checked: a busy machine can delay any
# process by a second, the length of the pause.  docs/benchmarks.md has
# the times measured on a quiet machine.
source "$(dirname "$0")/lib.sh"

startx
dir=$(gamedir quit)

# now: milliseconds on a clock that only goes forward.
now() {
    local t
    read -r t _ </proc/uptime
    echo $((${t/./} * 10))
}
# Finer than /proc/uptime's hundredths where bash has it.
if [ -n "${EPOCHREALTIME:-}" ]; then
    now() {
        local t=${EPOCHREALTIME/[.,]/}
        echo $((t / 1000))
    }
fi

# request | how
cases=(
    "SIGTERM|kill -TERM \$pid"
    "SIGHUP|kill -HUP \$pid"
    "closing the window|\$WORK/xhelper close \$WIN"
)
# The window closer is built once, here, not while the clock runs.
xhelper >/dev/null 2>&1
n=0
for c in "${cases[@]}"; do
    IFS='|' read -r what how <<<"$c"
    n=$((n + 1))
    out="$WORK/quit$n.out"
    what="$what during computer play"
    start "$NOUGHTS_BIN" "$dir" "$out"
    waitline "$out" "Well I tried loadskin" || { fail "$what: the game did not start"; show "$out"; continue; }
    findwindow || { fail "$what: no game window"; show "$out"; continue; }
    # Both sides the searching computer (Up twice each, Right to the other
    # side and back), then L: continuous play.  Backspace is reported once
    # the keys before it have been dealt with; the one after L waits in the
    # queue behind the first move and its pause, so that its line says the
    # second move and its pause are under way.
    keys Up Up Right Up Up Right BackSpace
    waitcount "$out" "The 9 key was pressed!" 1 || { fail "$what: setup keys not dealt with"; show "$out"; }
    keys l BackSpace
    waitcount "$out" "The 9 key was pressed!" 2 || { fail "$what: Backspace after L not reported"; show "$out"; }
    pid=$(gamepid)
    before=$(now)
    eval "$how"
    finished "$GAME"
    took=$(($(now) - before))
    echo "$what: ended $took ms after the request"
    expect_status "$what" 0 "$STATUS" "$out"
    expect_goodbye_last "$what" "$out"
    expect_no_line "$what" "$out" "User pressed Start, exiting"
done

# SIGHUP on the opening screen, where the game waits for the pad: the
# game ends cleanly as it does on SIGTERM, not killed by the signal.
out="$WORK/hangup.out"
start "$NOUGHTS_BIN" "$dir" "$out"
waitline "$out" "Well I tried loadskin" || { fail "SIGHUP: the game did not start"; show "$out"; }
findwindow || fail "SIGHUP: no game window"
signalgame HUP
finished "$GAME"
expect_status "SIGHUP on the opening screen" 0 "$STATUS" "$out"
expect_goodbye_last "SIGHUP on the opening screen" "$out"

finish
