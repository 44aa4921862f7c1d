#!/usr/bin/env bash
# The message screen after a drawn game of continuous play ends the game as
# Start and then a quit would when the window is closed or the game gets
# SIGTERM (continuous_test.sh plays on from that screen).
source "$(dirname "$0")/lib.sh"

startx
dir=$(gamedir messagequit)

# --- a quit on the message screen ends the game ---------------------------------
# The window closed, or SIGTERM from a session or a port's launcher (sent to
# the game itself: its timeout, asked, would end it a few seconds later).
for how in close TERM; do
    what="$how on the message screen"
    tomessage "$dir" "$WORK/quit-$how.out"
    messageshot "$WORK/quit-$how" || { fail "$what: no message screen"; show "$out"; finish; }
    if [ "$how" = close ]; then wmclose "$WIN"; else signalgame TERM; fi
    finished "$GAME"
    expect_status "$what" 0 "$STATUS" "$out"
    expect_no_line "$what" "$out" "User pressed Start, exiting"
    expect_goodbye_last "$what" "$out"
done

finish
