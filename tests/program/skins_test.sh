#!/usr/bin/env bash
# Every shipped skin in a real window: the game loads it with no fall-back,
# and what the window shows after a few presses equals, pixel for pixel,
# the picture that noughts-skin preview draws of the same screen.  Run with
# whichever SDL 1.2 runtime the suite's pass runs on.
source "$(dirname "$0")/lib.sh"

if [ -z "${NOUGHTS_SKIN_BIN:-}" ]; then
    echo "FAIL: NOUGHTS_SKIN_BIN is not set (run these scripts through ctest)" >&2
    exit 2
fi

startx

# Classic SDL 1.2 shows a 16-bit colour in 24 bits with the low bits zero,
# sdl12-compat scales it up; the preview converts with the library it runs
# on, the same one as the game's in each pass of the suite.  The 16-bit
# values must match on either runtime, and on classic SDL every bit.
runtime=classic
[ "${NOUGHTS_EXPECT_SDL:-}" = compat ] && runtime=compat

# rgb565 PNG: the picture's pixels as 16-bit values, one a line.
rgb565() {
    convert "$1" -depth 8 rgb:- | od -An -tu1 -v -w3 |
        awk '{ printf "%d %d %d\n", int($1 / 8), int($2 / 4), int($3 / 8) }'
}

# differences A B: how many pixels of two pictures differ in 16 bits.
differences() {
    paste -d' ' <(rgb565 "$1") <(rgb565 "$2") | awk '$1 != $4 || $2 != $5 || $3 != $6 { n++ } END { print n + 0 }'
}

# matches NAME PNG: whether a new screenshot NAME matches the picture in 16 bits.
matches() {
    shot "$1" && [ "$(differences "$1.png" "$2")" = 0 ]
}

# Screens reached from the opening screen by keys, each the picture of the
# same name: the keys are a person's, by the shortest ways round the
# wrapping board, not the preview's own presses.
#   picture | keys
screens=(
    "opening|"
    "game-cursor-taken|a b Up Left b Left b Up Right b Up Right"
    "win-246|a Up Right b Right b Down Right b Up b Up Left b"
    "players-random-smart-second|Up Left Down"
    "scores-0|y"
)

for skindir in "$NOUGHTS_SOURCE_DIR"/skins/*/; do
    skin=$(basename "$skindir")
    dir=$(gamedir "game-$skin")
    pictures="$WORK/preview-$skin"
    (cd "$dir" && SDL_VIDEODRIVER=dummy "$NOUGHTS_SKIN_BIN" preview "$skin" "$pictures" >"$WORK/$skin.preview.out" 2>&1) ||
        { fail "$skin: noughts-skin preview failed"; show "$WORK/$skin.preview.out"; continue; }

    for c in "${screens[@]}"; do
        IFS='|' read -r picture keylist <<<"$c"
        what="$skin, $runtime SDL, $picture"
        out="$WORK/$skin-$runtime-$picture.out"
        start "$NOUGHTS_BIN" "$dir" "$out" "$skin"
        waitline "$out" "Well I tried loadskin" || { fail "$what: the game did not start"; show "$out"; continue; }
        findwindow || { fail "$what: no window"; continue; }

        # The skin itself was loaded: once, to the end, font and all.
        expect_count "$what" "$out" "Skin name:$skin" 1
        expect_count "$what" "$out" "Counts matched" 1
        expect_no_line "$what" "$out" "Failed to Load skin"
        expect_no_line "$what" "$out" "In the Default font part, opps"
        [ "$skin" = default ] || ! grep -q "^Skin name:default" "$out" ||
            { fail "$what: the default skin was tried"; show "$out"; }

        # Backspace (button 9) is reported once every key before it
        # has been handled.
        # shellcheck disable=SC2086  # the keys are split on purpose
        keys $keylist BackSpace
        waitline "$out" "The 9 key was pressed!" || { fail "$what: Backspace not reported"; show "$out"; }
        # The last picture drawn may still be on its way to the window: the
        # screenshot is taken again until it matches, or the game has ended.
        got="$WORK/$skin-$runtime-$picture.png" want="$pictures/$picture.png"
        waitgame matches "$WORK/$skin-$runtime-$picture" "$want"
        keys Return
        finished "$GAME"
        expect_status "$what" 0 "$STATUS" "$out"

        n=$(differences "$got" "$want")
        [ "$n" = 0 ] || fail "$what: the window differs from the preview in $n pixels of 16 bits (see $got, $want)"
        if [ "$runtime" = classic ]; then
            n=$(compare -metric AE "$got" "$want" null: 2>&1)
            [ "$n" = 0 ] || fail "$what: the window differs from the preview in $n pixels of 24 bits (see $got, $want)"
        fi
    done
done

finish
