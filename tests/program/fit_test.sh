#!/usr/bin/env bash
# The launcher's window fits the screen: unasked, the largest whole scale up
# to 4 whose window leaves 64 rows spare; asked for more than fits, the
# scale that fits, with one line saying so; with no X screen to measure,
# the scale asked for or 2.  Two screen sizes, each with its own answer.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$NOUGHTS_BIN")
launcher="$build/noughts-run"
[ -x "$launcher" ] || { echo "FAIL: no launcher $launcher (configure with NOUGHTS_DESKTOP=ON)" >&2; exit 1; }
command -v xdpyinfo >/dev/null || { echo "FAIL: xdpyinfo is missing (bash tools/deps.sh installs x11-utils)" >&2; exit 1; }

run=$(rundir "$launcher")
desktopleaks
unset SDL12COMPAT_WINDOW_SCALING NOUGHTS_SCALE NOUGHTS_SDL NOUGHTS_EXPECT_SDL LD_LIBRARY_PATH

# scaling: the scale the launcher handed the game.
scaling() {
    tr '\0' '\n' <"/proc/$(gamepid)/environ" | sed -n 's/^SDL12COMPAT_WINDOW_SCALING=//p'
}

# screen size | NOUGHTS_SCALE | window | the launcher's line on stderr, or nothing
cases=(
    "1024x768||640x480|"
    "1024x768|2|640x480|"
    "1024x768|99|640x480|noughts: NOUGHTS_SCALE=99 makes a 31680x23760 window, too large for the 1024x768 screen: using 2 (640x480)"
    "1600x900||960x720|"
    "1600x900|4|960x720|noughts: NOUGHTS_SCALE=4 makes a 1280x960 window, too large for the 1600x900 screen: using 3 (960x720)"
    "1600x900|1|320x240|"
)
screen=
n=0
for c in "${cases[@]}"; do
    IFS='|' read -r want_screen scale want line <<<"$c"
    n=$((n + 1))
    if [ "$want_screen" != "$screen" ]; then
        startx "${want_screen%x*}" "${want_screen#*x}"
        screen=$want_screen
    fi
    what="NOUGHTS_SCALE='$scale' on a $screen screen"
    out="$WORK/fit$n.out"
    start env "$run" "$out" ${scale:+NOUGHTS_SCALE=$scale} "$run/noughts-run"
    if waitline "$out" "Well I tried loadskin" && findwindow; then
        waitsize "$want" || fail "$what: window is $(size), wanted $want"
    else
        fail "$what: no game window"
        show "$out"
    fi
    signalgame TERM
    finished "$GAME"
    expect_status "$what" 0 "$STATUS" "$out"
    if [ -n "$line" ]; then
        [ "$(cat "$out.err")" = "$line" ] || { fail "$what: wanted the one line '$line' on stderr, got:"; cat "$out.err" >&2; }
    else
        [ ! -s "$out.err" ] || { fail "$what: the launcher said something:"; cat "$out.err" >&2; }
    fi
done

# --- no X screen to measure ---------------------------------------------------------
# scale asked | scale handed to the game
for c in "|2" "3|3"; do
    IFS='|' read -r scale want <<<"$c"
    what="NOUGHTS_SCALE='$scale' with no display"
    out="$WORK/nodisplay.out"
    start env "$run" "$out" -u DISPLAY SDL_VIDEODRIVER=dummy ${scale:+NOUGHTS_SCALE=$scale} "$run/noughts-run"
    if waitline "$out" "Well I tried loadskin"; then
        [ "$(scaling)" = "$want" ] || fail "$what: scale $(scaling) handed to the game, wanted $want"
    else
        fail "$what: the game never got past loading a skin"
        show "$out"
    fi
    signalgame TERM
    finished "$GAME"
    expect_status "$what" 0 "$STATUS" "$out"
    [ ! -s "$out.err" ] || { fail "$what: the launcher said something:"; cat "$out.err" >&2; }
done

finish
