#!/usr/bin/env bash
# Continuous play between two searching computers in a real window, set up
# and run from the keyboard as a person does it: the first game is a draw,
# so the typed-out message screen follows and holds the game until Start;
# Start brings the next game; L lets that game finish and stops there.
# (messagequit_test.sh ends the game on that screen in the other ways.)
source "$(dirname "$0")/lib.sh"

startx

dir=$(gamedir continuous)
S="$dir/skins/default"

# The searching computer against itself, the first side (first piece) to
# move: always this game, a draw.
GAMEMOVES=(4 8 2 6 7 1 0 3 5)

# --- the board as the skin draws it ---------------------------------------------
readskin "$S"

# expected K: the board after the first K moves of the game, the last of them
# under the red cursor, as K.png cropped to the board (made once).
expected() {
    local k=$1 name="$WORK/expected-$1" s i clip args=()
    [ -e "$name.png" ] && return
    for ((i = 0; i < k; i++)); do
        s=${GAMEMOVES[i]}
        if ((i % 2)); then clip=("${CLIPX[@]}"); else clip=("${CLIPO[@]}"); fi
        if ((i == k - 1)); then
            args+=(\( -size "${SW}x${SH}" xc:red \) -geometry "+${SQ[2 * s]}+${SQ[2 * s + 1]}" -composite)
        fi
        args+=(\( "$S/$(cfg b)" -crop "${clip[2]}x${clip[3]}+${clip[0]}+${clip[1]}" +repage
            -fuzz 3% -transparent "$ALPHA" \) -geometry "+${SQ[2 * s]}+${SQ[2 * s + 1]}" -composite)
    done
    convert "$S/$(cfg a)" "${args[@]}" -crop "${BW}x${BH}+${BX}+${BY}" +repage "$name.png"
}
# All nine are made before the game starts: a look at the board while the
# game plays is then a screenshot and a few comparisons, quick enough on a
# loaded machine to see a position before the game is over.
for ((k = 1; k <= 9; k++)); do
    expected "$k"
done

# boardof NAME: the screenshot's board alone, as NAME-board.png.
boardof() {
    convert "$1.png" -crop "${BW}x${BH}+${BX}+${BY}" +repage "$1-board.png"
}

# boardis NAME K: whether the board of NAME (boardof) shows the first K moves.
boardis() {
    local diff
    diff=$(compare -metric AE -fuzz 4% "$WORK/expected-$2.png" "$1-board.png" null: 2>&1)
    [ "$diff" = 0 ]
}

# shows NAME K: whether the screenshot's board shows the first K moves.
shows() {
    boardof "$1" && boardis "$1" "$2"
}

# movesshown NAME: how many moves of the game the screenshot's board shows
# (1 to 9), or nothing when it shows no position of the game.  The fuzz
# allows for the screen's 16 bits; a wrong or missing piece differs by
# hundreds of pixels.
movesshown() {
    local k
    boardof "$1" || return
    for ((k = 1; k <= 9; k++)); do
        boardis "$1" "$k" && { echo "$k"; return; }
    done
}

# boardshot NAME: waits for a screenshot whose board is a position of the
# game and sets SHOWN; one taken before the first move is on the board, or
# while a move is being drawn, does not count.  The screenshots are taken in
# the background as they come and looked at in their order: on a loaded
# machine looking at one takes seconds, and the next taken only after that
# could come when the game is over.  Gives up at the message screen, or once
# the game has ended and every screenshot has been looked at.
boardshot() {
    local i=0 capturer
    SHOWN=
    rm -f "$1".*.xwd "$1.stop" "$1.done"
    (
        n=0
        while [ ! -e "$1.stop" ] && running; do
            xwd -silent -id "$WIN" >"$1.part" && mv "$1.part" "$1.$n.xwd"
            n=$((n + 1))
            nap 0.2
        done
        : >"$1.done"
    ) &
    capturer=$!
    while :; do
        if [ -e "$1.$i.xwd" ]; then
            convert "xwd:$1.$i.xwd" -write "png:$1.png" -depth 8 "rgb:$1.rgb"
            SHOWN=$(movesshown "$1")
            [ -n "$SHOWN" ] && break
            typed "$1" && break
            i=$((i + 1))
        elif [ -e "$1.done" ]; then
            break
        else
            nap 0.05
        fi
    done
    : >"$1.stop"
    wait "$capturer"
    [ -n "$SHOWN" ]
}

# changed BEFORE NAME: takes a screenshot NAME and tells whether it differs
# from the screenshot BEFORE.
changed() {
    shot "$2" && [ "$(md5sum <"$2.rgb")" != "$(md5sum <"$1.rgb")" ]
}

# --- what the message screen shows ----------------------------------------------
# rowcounts NAME X W: for every row of the screenshot, how many pixels of the
# columns X to X+W-1 are white.
rowcounts() {
    convert "$1.png" -crop "$3x240+$2+0" +repage -depth 8 rgb:- | od -An -tu1 -v -w$(($3 * 3)) |
        awk '{ n = 0; for (i = 1; i <= NF; i += 3) if ($i >= 240 && $(i + 1) >= 240 && $(i + 2) >= 240) n++; print n }'
}

# bandtops NAME: the first row of every run of rows with white pixels.
bandtops() {
    rowcounts "$1" 0 320 | awk '$1 > 0 && !inside { printf "%d ", NR - 1 } { inside = $1 > 0 }'
}

# --- L: the first game --------------------------------------------------------------
tomessage "$dir" "$WORK/continuous.out"
if boardshot "$WORK/first"; then
    ((SHOWN < 9)) || fail "first game: the board is full before the pauses are over (see first.png)"
else
    fail "first game: the board shows no position of the searching computers' game (see first.png)"
fi

# --- the draw brings the message screen -------------------------------------------------
if ! messageshot "$WORK/message"; then
    fail "no finished message screen after the first game (see message.png)"
    show "$out"
    finish
fi
what="message screen"
# Three lines from the top, one line height apart, two empty lines, and the
# last line; the font's line height is the step from the first to the second.
read -r -a TOPS <<<"$(bandtops "$WORK/message")"
if [ "${#TOPS[@]}" -ne 4 ]; then
    fail "$what: ${#TOPS[@]} lines of text (from rows ${TOPS[*]}), wanted 4 (see message.png)"
else
    h=$((TOPS[1] - TOPS[0]))
    ((TOPS[0] < h / 2 && h >= 10 && h <= 40)) ||
        fail "$what: first line at row ${TOPS[0]}, line height $h (see message.png)"
    for pair in "2 2" "3 5"; do
        set -- $pair
        want=$((TOPS[0] + $2 * h))
        ((TOPS[$1] >= want - 2 && TOPS[$1] <= want + 2)) ||
            fail "$what: line $(($1 + 1)) starts at row ${TOPS[$1]}, wanted about $want (height $h, see message.png)"
    done
    # Each line starts at the left edge.
    for ((i = 0; i < 4; i++)); do
        n=$(bright "$WORK/message" 0 "${TOPS[i]}" 4 "$h")
        [ "$n" -gt 0 ] || fail "$what: line $((i + 1)) does not start at the left edge (see message.png)"
    done
    # Nothing between the third line and the last, nor under the last.
    n=$(bright "$WORK/message" 0 $((TOPS[0] + 3 * h)) 320 $((TOPS[3] - TOPS[0] - 3 * h - 1)))
    [ "$n" -eq 0 ] || fail "$what: $n white pixels in the two empty lines (see message.png)"
    n=$(bright "$WORK/message" 0 $((TOPS[3] + h)) 320 $((240 - TOPS[3] - h)))
    [ "$n" -eq 0 ] || fail "$what: $n white pixels under the last line (see message.png)"
    n=$(bright "$WORK/message" 0 "${TOPS[3]}" 320 "$h")
    [ "$n" -gt 300 ] || fail "$what: only $n white pixels in '(Press Start to continue)' (see message.png)"
fi
[ "$(pixel "$WORK/message" 319 239)" = 000000 ] || fail "$what: bottom-right corner is not black"

# Of the pad, only Start ends it: other keys are lost.
keys space a b x y l BackSpace Up Left
# Nothing reports that these were dropped; give the game time to act on them
# wrongly before looking.
sleep 1
if ! running; then
    fail "$what: ended without Start"
    show "$out"
    finish
fi
shot "$WORK/held"
[ "$(md5sum <"$WORK/held.rgb")" = "$(md5sum <"$WORK/message.rgb")" ] ||
    fail "$what: the screen changed without Start (see held.png)"
expect_count "$what" "$out" "The 9 key was pressed!" 2
expect_no_line "$what" "$out" "User pressed Start, exiting"

# --- Start: the next game ---------------------------------------------------------------
# The side that moved last, the first side, opens again, so the game is the
# same one.  Until it has left the message screen the game drops every key
# but Start, so the next keys wait for the screen to change.  The dropped
# keys must not turn up now: this Backspace is the third report, not a later
# one.
keys Return
waitgame changed "$WORK/message" "$WORK/next" || fail "after Start: the message screen stayed"
# L right away, while the next game has all its pauses ahead of it.
keys BackSpace l
waitcount "$out" "The 9 key was pressed!" 3 || fail "Backspace after Start not reported"
boardshot "$WORK/second" ||
    fail "after Start: the board shows no position of the next game (see second.png)"
expect_count "after Start" "$out" "The 9 key was pressed!" 3
expect_no_line "after Start" "$out" "User pressed Start, exiting"

# --- L: this game plays to its end, then setup mode without a message -------------------
what="L during the second game"
while :; do
    running || break
    shot "$WORK/last"
    shows "$WORK/last" 9 && break
    # The message screen again: the game ended without taking the L.
    typed "$WORK/last" && break
    nap 0.25
done
if shows "$WORK/last" 9; then
    # No message screen and no third game comes: the board stays as it is.
    sleep 1
    shot "$WORK/after"
    shows "$WORK/after" 9 ||
        fail "$what: the finished game did not stay on the screen (see after.png)"
else
    fail "$what: the game did not play to its end (see last.png)"
fi

keys Return
finished "$GAME"
expect_status "Start" 0 "$STATUS" "$out"
expect_count "Start" "$out" "User pressed Start, exiting" 1
expect_order "Start" "$out" "User pressed Start, exiting" "Good bye world, VEP quitting!"
expect_goodbye_last "Start" "$out"

finish
