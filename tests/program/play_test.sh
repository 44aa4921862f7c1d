#!/usr/bin/env bash
# The game in a real window, played from the keyboard as a person plays it:
# the window itself, a two-human game to a win and one to a draw with what
# the screen then shows, and the three ways out (Start, closing the window,
# Start with the platform menu present).
source "$(dirname "$0")/lib.sh"

export NOUGHTS_FAKEMENU_LOG="$WORK/menu.log"
startx

dir=$(gamedir play)
S="$dir/skins/default"

# --- what the skin says, read from its config.txt -----------------------------
readskin "$S"
read -r -a OBLOCK <<<"$(nums "$(cfg h)")"
read -r -a XBLOCK <<<"$(nums "$(cfg g)")"
read -r -a DBLOCK <<<"$(nums "$(cfg i)")"
read -r -a OPOS <<<"$(nums "$(cfg k)")"
read -r -a XPOS <<<"$(nums "$(cfg j)")"
read -r -a DPOS <<<"$(nums "$(cfg l)")"
read -r -a SLOTS <<<"$(nums "$(cfg u)")"
read -r -a LABELS <<<"$(nums "$(cfg t)")"

TEXT=$(cfg f | tr -d ,)
BGCOL=$(cfg r | tr -d ,)
HIGHLIGHT=$(cfg v | tr -d ,)


# expectboard NAME CELLS [CURSOR [ROW]]: the board as a person should see it,
# made from the skin's own images: the background, each piece of CELLS
# (nine of O, X or -, square 0 first) keyed at its square's corner, the
# CURSOR square (or none) filled red under its piece, and the win line over
# ROW (or none).  Written to NAME.png, cropped to the board.
expectboard() {
    local name=$1 cells=$2 cursor=${3:--1} row=${4:--1} s clip args=()
    for ((s = 0; s < 9; s++)); do
        if ((s == cursor)); then
            args+=(\( -size "${SW}x${SH}" xc:red \) -geometry "+${SQ[2 * s]}+${SQ[2 * s + 1]}" -composite)
        fi
        case ${cells:s:1} in
        O) clip=("${CLIPO[@]}") ;;
        X) clip=("${CLIPX[@]}") ;;
        *) continue ;;
        esac
        args+=(\( "$S/$(cfg b)" -crop "${clip[2]}x${clip[3]}+${clip[0]}+${clip[1]}" +repage
            -fuzz 3% -transparent "$ALPHA" \) -geometry "+${SQ[2 * s]}+${SQ[2 * s + 1]}" -composite)
    done
    if ((row >= 0)); then
        # A row's line starts at the middle of the left edge of its first square.
        args+=(\( "$S/$(cfg w)" -fuzz 3% -transparent "$ALPHA" \)
            -geometry "+${SQ[6 * row]}+$((SQ[6 * row + 1] + SH / 2))" -composite)
    fi
    convert "$S/$(cfg a)" "${args[@]}" -crop "${BW}x${BH}+${BX}+${BY}" +repage "$name.png"
}

# expect_board WHAT SHOT CELLS [CURSOR [ROW]]: the screenshot's board matches.
# The fuzz allows for the screen's 16 bits; a wrong, missing or misplaced
# piece or line differs by hundreds of pixels.
expect_board() {
    local what=$1 name=$2 diff
    shift 2
    diff=$(boarddiff "$name" "$@")
    [ "$diff" = 0 ] || fail "$what: board differs from the skin's pieces in $diff pixels (see $name-board.png, $name-expected.png, $name-diff.png)"
}

# boarddiff NAME CELLS [CURSOR [ROW]]: how many pixels of the screenshot's
# board differ from the board expected.
boarddiff() {
    local name=$1
    shift
    expectboard "$name-expected" "$@"
    convert "$name.png" -crop "${BW}x${BH}+${BX}+${BY}" +repage "$name-board.png"
    compare -metric AE -fuzz 4% "$name-expected.png" "$name-board.png" "$name-diff.png" 2>&1
}

# boardshot NAME CELLS [CURSOR [ROW]]: a screenshot as NAME, taken again
# until its board shows CELLS: the game reports a key once it has drawn
# what the keys before it did, but its last picture may still be on its way
# to the window.  Gives up when the game ends; the checks then look at the
# last screenshot.
boardshot() {
    waitgame showsboard "$@"
}
showsboard() {
    local name=$1
    shift
    shot "$name" && [ "$(boarddiff "$name" "$@")" = 0 ]
}

# figure NAME BLOCK POS: a digest of one score figure, from its position to
# the end of its block.
figure() {
    local name=$1
    local -n block=$2 pos=$3
    area "$name" "${pos[0]}" "${pos[1]}" $((block[0] + block[2] - pos[0])) $((block[1] + block[3] - pos[1]))
}

# expect_figures WHAT NAME O X DRAW: the three figures; equal numbers are drawn
# alike, different ones differently, so each is compared with the others.
expect_figures() {
    local what=$1 name=$2 o=$3 x=$4 d=$5 fo fx fd
    fo=$(figure "$name" OBLOCK OPOS)
    fx=$(figure "$name" XBLOCK XPOS)
    fd=$(figure "$name" DBLOCK DPOS)
    [ "$([ "$fo" = "$fx" ] && echo same || echo differ)" = "$([ "$o" = "$x" ] && echo same || echo differ)" ] ||
        fail "$what: O and X figures should show $o and $x (see $name.png)"
    [ "$([ "$fo" = "$fd" ] && echo same || echo differ)" = "$([ "$o" = "$d" ] && echo same || echo differ)" ] ||
        fail "$what: O and draw figures should show $o and $d (see $name.png)"
    [ "$(count "$name" "${OBLOCK[@]}" "$TEXT")" -gt 0 ] || fail "$what: no O figure in the score colour"
}

# moveto TARGET: the arrow keys that take the cursor from CUR to TARGET,
# rows first, the short way round the wrapping board; appends them to KEYS
# and the squares passed to GOING.
moveto() {
    local t=$1 dr dc
    dr=$(((t / 3 - CUR / 3 + 3) % 3)) dc=$(((t % 3 - CUR % 3 + 3) % 3))
    case $dr in
    1) KEYS+=(Down) CUR=$(((CUR + 3) % 9)) GOING+=("$CUR") ;;
    2) KEYS+=(Up) CUR=$(((CUR + 6) % 9)) GOING+=("$CUR") ;;
    esac
    case $dc in
    1) KEYS+=(Right) CUR=$((CUR / 3 * 3 + (CUR + 1) % 3)) GOING+=("$CUR") ;;
    2) KEYS+=(Left) CUR=$((CUR / 3 * 3 + (CUR + 2) % 3)) GOING+=("$CUR") ;;
    esac
}

# play SQUARE...: the keys of a game started with A in which the sides place
# on these squares in turn, B and space alternately.
play() {
    local s i=0
    KEYS=(a) GOING=()
    for s in "$@"; do
        moveto "$s"
        if ((i++ % 2)); then KEYS+=(b); else KEYS+=(space); fi
    done
}

# --- the window ------------------------------------------------------------------
out="$WORK/play.out"
start "$NOUGHTS_BIN" "$dir" "$out"
waitline "$out" "Well I tried loadskin" || { fail "the game did not start"; show "$out"; }
findwindow || { fail "no window named 'Noughts and Crosses'"; finish; }
geometry=$(xwininfo -id "$WIN")
grep -q "Width: 320$" <<<"$geometry" && grep -q "Height: 240$" <<<"$geometry" ||
    fail "window is not 320x240: $(grep -E 'Width|Height' <<<"$geometry" | tr -s ' \n' ' ')"
[ "$(xdotool getwindowname "$WIN")" = "Noughts and Crosses" ] || fail "window title is '$(xdotool getwindowname "$WIN")'"

# The opening screen: an empty board, no figures yet, the first side selected.
# Backspace (button 9) means nothing but is reported, once the opening
# screen is up.
keys BackSpace
waitcount "$out" "The 9 key was pressed!" 1 || fail "Backspace (button 9) not reported"
boardshot "$WORK/open" "---------"
expect_board "opening screen" "$WORK/open" "---------"
for b in OBLOCK XBLOCK DBLOCK; do
    eval "blk=(\"\${$b[@]}\")"
    n=$(count "$WORK/open" "${blk[@]}" "$BGCOL")
    [ "$n" -eq $((blk[2] * blk[3])) ] || fail "opening screen: score block $b is not plain background ($n of $((blk[2] * blk[3])) pixels)"
done
[ "$(count "$WORK/open" "${SLOTS[0]}" "${SLOTS[1]}" "${LABELS[0]}" "${LABELS[1]}" "$HIGHLIGHT")" -gt 0 ] ||
    fail "opening screen: the first side's panel slot is not highlighted"
[ "$(count "$WORK/open" "${SLOTS[2]}" "${SLOTS[3]}" "${LABELS[0]}" "${LABELS[1]}" "$HIGHLIGHT")" -eq 0 ] ||
    fail "opening screen: the second side's panel slot is highlighted"

# --- a win: the first side takes the top row --------------------------------------
CUR=4
play 1 4 0 3 2
keys "${KEYS[@]}" BackSpace
waitcount "$out" "The 9 key was pressed!" 2 || fail "Backspace (button 9) not reported"
got=$(sed -n 's/^Going to://p' "$out" | tr '\n' ' ')
[ "$got" = "${GOING[*]} " ] || fail "win game: cursor went to '$got', wanted '${GOING[*]} '"
expect_order "win game" "$out" "From Sqr:4" "Moving:0" "Going to:1" "-------------------"
expect_no_line "win game" "$out" "Somehow managed to pick a used square!"
boardshot "$WORK/win" "OOOXX----" -1 0
expect_board "win game" "$WORK/win" "OOOXX----" -1 0
expect_figures "win game" "$WORK/win" 1 0 0

# --- a draw --------------------------------------------------------------------------
#   O X O
#   O X X
#   X O O      no line at any point of the game
play 0 4 2 1 7 6 3 5 8
first=${#GOING[@]}
keys "${KEYS[@]}" BackSpace
waitcount "$out" "The 9 key was pressed!" 3 || fail "third Backspace not reported"
got=$(sed -n 's/^Going to://p' "$out" | tail -n "$first" | tr '\n' ' ')
[ "$got" = "${GOING[*]} " ] || fail "draw game: cursor went to '$got', wanted '${GOING[*]} '"
expect_no_line "draw game" "$out" "Somehow managed to pick a used square!"
# No line is drawn, and the last square keeps its highlight.
boardshot "$WORK/draw" "OXOOXXXOO" 8
expect_board "draw game" "$WORK/draw" "OXOOXXXOO" 8
expect_figures "draw game" "$WORK/draw" 1 0 1

# --- Start ends the game ---------------------------------------------------------------
keys Return
finished "$GAME"
expect_status "Start" 0 "$STATUS" "$out"
expect_order "Start" "$out" "User pressed Start, exiting" "Good bye world, VEP quitting!"
expect_goodbye_last "Start" "$out"

# --- closing the window ends it too, without a word of its own ------------------------
out="$WORK/close.out"
start "$NOUGHTS_BIN" "$dir" "$out"
waitline "$out" "Well I tried loadskin" || { fail "the game did not start"; show "$out"; }
findwindow || fail "no window to close"
keys a Right
waitline "$out" "Going to:5" || fail "close run: Right not reported"
wmclose "$WIN"
finished "$GAME"
expect_status "closing the window" 0 "$STATUS" "$out"
expect_no_line "closing the window" "$out" "User pressed Start, exiting"
expect_goodbye_last "closing the window" "$out"

# --- Start with the menu present: the menu takes over after the last line ---------------
out="$WORK/menu.out"
start "$NOUGHTS_FAKEMENU_BIN" "$dir" "$out"
waitline "$out" "Well I tried loadskin" || { fail "the game did not start"; show "$out"; }
findwindow || fail "no window with the menu build"
keys Escape
finished "$GAME"
what="Start with the menu present"
expect_status "$what" 0 "$STATUS" "$out"
expect_order "$what" "$out" "Well I tried loadskin" "User pressed Start, exiting" "fake menu ran"
[ "$(tail -n1 "$out")" = "fake menu ran" ] || fail "$what: the menu's line is not the last"
expect_no_line "$what" "$out" "Good bye world, VEP quitting!"
grep -q -x "menu started in .* with 0 arguments" "$NOUGHTS_FAKEMENU_LOG" 2>/dev/null ||
    fail "$what: the menu did not start with no arguments"

finish
