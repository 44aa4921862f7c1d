#!/usr/bin/env bash
# The desktop window that the run command opens: the launcher's scaled,
# sharp window on sdl12-compat, the settings a user gives winning over its
# defaults, and F11 to fullscreen and back under a window manager.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$NOUGHTS_BIN")
launcher="$build/noughts-run"
[ -x "$launcher" ] || { echo "FAIL: no launcher $launcher (configure with NOUGHTS_DESKTOP=ON)" >&2; exit 1; }

# A screen with room for the largest window and for a fullscreen that looks
# nothing like it, and a window manager, without which a fullscreen request
# goes unanswered.
startx 1920 1080
startwm

run=$(rundir "$launcher")
desktopleaks

unset SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_USE_GAME_CONTROLLERS NOUGHTS_SCALE NOUGHTS_SDL
# The launcher chooses the runtime itself, whichever pass of the suite this
# is, from a library path of its own; each case below checks the one it
# should have chosen.
unset NOUGHTS_EXPECT_SDL LD_LIBRARY_PATH

# blocky NAME N: whether every N by N block of the screenshot is one colour,
# as a picture scaled by N with nearest-neighbour is.
blocky() {
    local w h
    read -r w h <<<"$(identify -format '%w %h' "$1.png")"
    convert "$1.png" -sample "$((w / $2))x$((h / $2))!" -sample "${w}x${h}!" "$1-blocks.png"
    [ "$(compare -metric AE "$1.png" "$1-blocks.png" null: 2>&1)" = 0 ]
}

# colours NAME: how many colours the screenshot holds.
colours() {
    identify -format '%k' "$1.png"
}

# drawn NAME: whether a screenshot shows the game's opening screen drawn.
drawn() {
    shot "$1" && [ "$(colours "$1")" -gt 8 ]
}

# launch OUT [VAR=VALUE...]: starts the run command's launcher with the
# settings given, waits for its window and its opening screen; sets WIN.
launch() {
    local out=$1
    shift
    start env "$run" "$out" "$@" "$run/noughts-run"
    waitline "$out" "Well I tried loadskin" && findwindow && return 0
    fail "$(basename "$out"): no game window"
    show "$out"
    signalgame TERM
    finished "$GAME"
    return 1
}

# quit WHAT OUT: ends the game with Escape, as a player does.
quit() {
    keys Escape
    finished "$GAME"
    expect_status "$1" 0 "$STATUS" "$2"
    expect_line "$1" "$2" "User pressed Start, exiting"
}

# --- window size and sharpness ----------------------------------------------------
# settings | window size | scale factor of sharp blocks (0: blurred) | runtime
cases=(
    "|1280x960|4|compat"
    "NOUGHTS_SCALE=3|960x720|3|compat"
    "NOUGHTS_SCALE=1|320x240|1|compat"
    "SDL12COMPAT_WINDOW_SCALING=1|320x240|1|compat"
    "NOUGHTS_SCALE=3 SDL12COMPAT_WINDOW_SCALING=2|640x480|2|compat"
    "SDL12COMPAT_SCALE_METHOD=linear NOUGHTS_SCALE=2|640x480|0|compat"
    "NOUGHTS_SDL=classic|320x240|1|classic"
)
n=0
for c in "${cases[@]}"; do
    IFS='|' read -r settings want factor runtime <<<"$c"
    n=$((n + 1))
    out="$WORK/window$n.out"
    what="run with '${settings}'"
    # shellcheck disable=SC2086  # the settings are split on purpose
    launch "$out" $settings || continue
    if grep -q 'sdl12-compat/libSDL-1.2' "/proc/$(gamepid)/maps"; then on=compat; else on=classic; fi
    [ "$on" = "$runtime" ] || fail "$what: the game runs on $on SDL, wanted $runtime"
    waitsize "$want" || fail "$what: window is $(size), wanted $want"
    # The first flip may not have reached the window yet.
    waitgame drawn "$WORK/window$n"
    if [ "$factor" = 0 ]; then
        blocky "$WORK/window$n" 2 && fail "$what: linear scaling shows no blur (is the check blind?)"
    else
        blocky "$WORK/window$n" "$factor" || fail "$what: picture not sharp at ${factor}x (see $WORK/window$n.png)"
    fi
    quit "$what" "$out"
done

# --- bad settings ---------------------------------------------------------------------
for bad in "NOUGHTS_SCALE=0" "NOUGHTS_SCALE=abc" "NOUGHTS_SCALE=2.5" "NOUGHTS_SDL=modern"; do
    out="$WORK/bad.out"
    env "$bad" "$run/noughts-run" >"$out" 2>"$out.err"
    status=$?
    [ "$status" -eq 2 ] || fail "$bad: exit status $status, wanted 2"
    grep -q "^noughts: ${bad%%=*} must be" "$out.err" || { fail "$bad: no message naming ${bad%%=*}"; cat "$out.err" >&2; }
    [ ! -s "$out" ] || fail "$bad: the game started"
done

# --- F11 ----------------------------------------------------------------------------------
out="$WORK/fullscreen.out"
what="F11"
if launch "$out" NOUGHTS_SCALE=2; then
    waitsize 640x480 || fail "$what: window is $(size) before F11"
    keys F11
    waitsize 1920x1080 || fail "$what: window is $(size) after F11, wanted the whole screen"
    # Letterboxed: 4:3 in the middle of 16:9, black at the sides.
    shot "$WORK/fullscreen"
    for x in 0 200; do
        [ "$(convert "$WORK/fullscreen.png" -crop "1x1+$x+540" -depth 8 txt:- | grep -c '#000000')" = 1 ] ||
            fail "$what: no black border at x=$x (see $WORK/fullscreen.png)"
    done
    [ "$(colours "$WORK/fullscreen")" -gt 8 ] || fail "$what: the fullscreen picture is empty"
    keys F11
    waitsize 640x480 || fail "$what: window is $(size) after the second F11, wanted 640x480"
    # F11 is no pad button: the game went on as it was.
    expect_no_line "$what" "$out" "Couldn't toggle fullscreen"
    ! grep -q "key was pressed" "$out" || fail "$what: F11 reached the game as a pad button"
    quit "$what" "$out"
fi

finish
