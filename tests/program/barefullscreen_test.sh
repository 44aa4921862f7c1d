#!/usr/bin/env bash
# F11 on an X server with no window manager, as on a kiosk or a bare
# session: the whole picture, centred on the screen with black around it,
# as under a window manager, and the window where it was after F11 again.
# On sdl12-compat the picture is scaled to the screen's height; classic
# SDL 1.2 shows it unscaled in the middle.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$NOUGHTS_BIN")
launcher="$build/noughts-run"
[ -x "$launcher" ] || { echo "FAIL: no launcher $launcher (configure with NOUGHTS_DESKTOP=ON)" >&2; exit 1; }

startx 1920 1080
run=$(rundir "$launcher")
desktopleaks
unset SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_USE_GAME_CONTROLLERS NOUGHTS_SCALE NOUGHTS_SDL
unset NOUGHTS_EXPECT_SDL LD_LIBRARY_PATH

# geometry: the game window's place and size, X,Y WxH.
geometry() {
    xwininfo -id "$WIN" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x "," y " " w "x" h }'
}

# picture NAME: the game's 320x240 picture out of a window screenshot.
picture() {
    shot "$1" && convert "$1.png" -sample '320x240!' "$1-small.png"
}

# whole REFERENCE NAME W H X Y: whether the whole screen shows the picture
# of REFERENCE scaled into the box of W by H pixels at X,Y, and black
# everywhere else.  Each screen pixel is read at the middle of its block,
# where any scaling puts the colour of the picture's pixel.
whole() {
    local ref=$1 name=$2 w=$3 h=$4 x=$5 y=$6 lit
    xwd -silent -root | convert xwd:- "png:$name.png" || return 1
    convert "$name.png" -crop "${w}x${h}+${x}+${y}" +repage -sample '320x240!' "$name-small.png"
    [ "$(compare -metric AE "$ref-small.png" "$name-small.png" null: 2>&1)" = 0 ] || return 1
    lit=$(convert "$name.png" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" -depth 8 rgb:- |
        od -An -tu1 -v -w3 | awk '$1 + $2 + $3 > 0 { n++ } END { print n + 0 }')
    [ "$lit" = 0 ]
}

# runtime | settings | the fullscreen picture's box W H X Y
cases=(
    "compat|NOUGHTS_SCALE=2|1440 1080 240 0"
    "classic|NOUGHTS_SDL=classic|320 240 800 420"
)
for c in "${cases[@]}"; do
    IFS='|' read -r runtime settings box <<<"$c"
    read -r bw bh bx by <<<"$box"
    what="F11 without a window manager on $runtime"
    out="$WORK/$runtime.out"
    # shellcheck disable=SC2086  # the settings are split on purpose
    start env "$run" "$out" $settings "$run/noughts-run"
    if ! waitline "$out" "Well I tried loadskin" || ! findwindow; then
        fail "$what: no game window"
        show "$out"
        signalgame TERM
        finished "$GAME"
        continue
    fi
    before=$(geometry)
    # The first flip may not have reached the window yet.
    waitgame eval 'picture "$WORK/$runtime-window" && [ "$(identify -format %k "$WORK/$runtime-window.png")" -gt 8 ]'
    keys F11
    # A picture never shown whole is waited for until the game's timeout ends it.
    if ! waitgame whole "$WORK/$runtime-window" "$WORK/$runtime-full" "$bw" "$bh" "$bx" "$by"; then
        fail "$what: the screen does not show the whole picture at ${bw}x${bh}+${bx}+${by} (see $WORK/$runtime-full.png)"
        finished "$GAME"
        continue
    fi
    keys F11
    waitgame eval '[ "$(geometry)" = "$before" ]' || fail "$what: the window is at $(geometry) after F11 again, wanted $before"
    waitgame eval 'picture "$WORK/$runtime-back" && [ "$(compare -metric AE "$WORK/$runtime-window-small.png" "$WORK/$runtime-back-small.png" null: 2>&1)" = 0 ]' ||
        fail "$what: the window does not show the picture it showed before F11 (see $WORK/$runtime-back.png)"
    expect_no_line "$what" "$out" "Couldn't toggle fullscreen"
    keys Escape
    finished "$GAME"
    expect_status "$what" 0 "$STATUS" "$out"
done

finish
