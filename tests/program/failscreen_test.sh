#!/usr/bin/env bash
# The screens shown when no skin loads, in a real window: what they say and
# where, that Start or a request to quit (closing the window, SIGTERM) ends
# them while other keys do not, and the status each ends with.
source "$(dirname "$0")/lib.sh"

export NOUGHTS_FAKEMENU_LOG="$WORK/menu.log"
startx

# A game directory with the last-resort font but no skins at all.
dir=$(gamedir noskins)
rm -rf "$dir/skins"

# ignores WHAT: sends every key that must not end a failure screen, then
# checks that the game still waits.
ignores() {
    local what=$1
    keys a b x y l Up Down Left Right space BackSpace
    # Nothing reports that these were dropped; give the game time to act on
    # them wrongly before looking.
    sleep 0.5
    if ! kill -0 "$GAME" 2>/dev/null; then
        fail "$what: the screen ended without Start"
        return 1
    fi
    expect_no_line "$what" "$out" "Exiting as we couldn't load the default skin"
}

# --- named skin and default both fail: status 7 -------------------------------
out="$WORK/requested.out"
start "$NOUGHTS_BIN" "$dir" "$out" nosuch
what="requested-skin screen"
waitline "$out" "Couldn't load the request skin, unable to load default either" || { fail "$what: never shown"; show "$out"; }
findwindow || fail "$what: no window"
ignores "$what"
shot "$WORK/requested"
keys Return
finished "$GAME"
expect_status "$what" 7 "$STATUS" "$out"
expect_order "$what" "$out" "Couldn't load the request skin, unable to load default either" \
    "Exiting as we couldn't load the default skin" "Good bye world, VEP quitting!"
expect_count "$what" "$out" "Exiting as we couldn't load the default skin" 1
expect_goodbye_last "$what" "$out"

# --- no skin named and the default fails: status 8 ----------------------------
out="$WORK/default.out"
start "$NOUGHTS_BIN" "$dir" "$out"
what="default-skin screen"
findwindow || fail "$what: no window"
ignores "$what"
shot "$WORK/default"
# Escape stands for Start as well as Return.
keys Escape
finished "$GAME"
expect_status "$what" 8 "$STATUS" "$out"
# The screen's own line has no newline, so the exit line runs on from it.
expect_line "$what" "$out" "No skin provided and couldn't load the default skinExiting as we couldn't load the default skin"
expect_no_line "$what" "$out" "About to try loadskin"
expect_goodbye_last "$what" "$out"

# --- what the two screens show --------------------------------------------------
# Both screens start their lines with the same words in the same font, so the
# same pixels must appear at each screen's own positions: (5, 5) and (0, 0)
# for "Unable to load the ", (5, 85) and (0, 40) for "Press Start to exit".
for pair in "5 5 0 0 140 'Unable to load the'" "5 85 0 40 150 'Press Start to exit'"; do
    eval "set -- $pair"
    r=$(area "$WORK/requested" "$1" "$2" "$5" 30)
    d=$(area "$WORK/default" "$3" "$4" "$5" 30)
    [ "$r" = "$d" ] || fail "'$6' is not at ($1, $2) on the requested-skin screen and ($3, $4) on the default-skin screen"
    n=$(bright "$WORK/default" "$3" "$4" "$5" 30)
    [ "$n" -gt 200 ] || fail "default-skin screen: only $n white pixels of '$6' at ($3, $4)"
done
n=$(bright "$WORK/requested" 5 45 315 30)
[ "$n" -gt 300 ] || fail "requested-skin screen: only $n white pixels in the line at (5, 45)"
# Nothing else: the lines are white on the untouched black screen.
for area in "requested 0 0 5 240" "requested 0 115 320 125" "default 0 70 320 170"; do
    set -- $area
    n=$(bright "$WORK/$1" "$2" "$3" "$4" "$5")
    [ "$n" -eq 0 ] || fail "$1 screen: $n white pixels in ($2, $3, $4, $5), where no line is"
done
[ "$(pixel "$WORK/default" 300 200)" = 000000 ] || fail "default-skin screen: not black at (300, 200)"

# --- a request to quit ends either screen with its status ------------------------
# Nobody is left to press Start when the window is closed, or when a
# session or a port's launcher sends SIGTERM (to the game itself: its
# timeout, asked, would end it a few seconds later).
# The default-skin screen's own line has no newline, so the exit line runs
# on from it.
exitline="Exiting as we couldn't load the default skin"
for screen in "requested 7 nosuch" "default 8"; do
    set -- $screen
    line=$exitline
    [ "$1" = default ] && line="No skin provided and couldn't load the default skin$exitline"
    for how in close TERM; do
        what="$how on the $1-skin screen"
        out="$WORK/quit-$1-$how.out"
        start "$NOUGHTS_BIN" "$dir" "$out" ${3:+"$3"}
        findwindow || fail "$what: no window"
        if [ "$how" = close ]; then wmclose "$WIN"; else signalgame TERM; fi
        finished "$GAME"
        expect_status "$what" "$2" "$STATUS" "$out"
        expect_count "$what" "$out" "$line" 1
        expect_goodbye_last "$what" "$out"
    done
done

# --- with the menu present ------------------------------------------------------
# The status goes with the process to the menu, but the screen's lines reach
# the output first.
out="$WORK/menu.out"
start "$NOUGHTS_FAKEMENU_BIN" "$dir" "$out" nosuch
what="requested-skin screen with the menu present"
findwindow || fail "$what: no window"
keys Return
finished "$GAME"
expect_status "$what" 0 "$STATUS" "$out"
expect_order "$what" "$out" "Couldn't load the request skin, unable to load default either" \
    "Exiting as we couldn't load the default skin" "fake menu ran"
expect_no_line "$what" "$out" "Good bye world, VEP quitting!"
grep -q -x "menu started in .* with 0 arguments" "$NOUGHTS_FAKEMENU_LOG" 2>/dev/null ||
    fail "$what: the menu did not start with no arguments"

finish
