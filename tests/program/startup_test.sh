#!/usr/bin/env bash
# Start-up and exit of the real program without a display (dummy video): the
# choice of skin and its fall-back, the fatal font failures, the exit
# handler's last line, and the hand-over to the platform menu.  The dummy
# driver delivers no keys, so a run that reaches the game is ended with
# SIGTERM, which SDL turns into a quit request.
source "$(dirname "$0")/lib.sh"

export SDL_VIDEODRIVER=dummy
export NOUGHTS_FAKEMENU_LOG="$WORK/menu.log"

# quitrun BIN DIR OUT [ARG...]: runs the game until its opening screen is up,
# then asks it to quit; sets STATUS.
quitrun() {
    local bin=$1 dir=$2 out=$3
    start "$@"
    if ! waitline "$out" "Well I tried loadskin"; then
        fail "$(basename "$out"): the game never got past loading a skin"
        show "$out"
    fi
    signalgame TERM
    finished "$GAME"
}

# tried OUT: the skin names that loadskin was asked for, in order.
tried() {
    sed -n 's/^Skin name://p' "$1" | tr '\n' ' ' | sed 's/ $//'
}

# --- which skin is used -------------------------------------------------------
dir=$(gamedir skins)
# A second good skin, and one that names every file but misses a key.
cp -r "$dir/skins/default" "$dir/skins/other"
cp -r "$dir/skins/default" "$dir/skins/broken"
grep -v '^z' "$dir/skins/default/config.txt" >"$dir/skins/broken/config.txt"

# args | argument-count line | skins tried | fall-back lines expected
cases=(
    "|1|default|no"
    "other nosuch|3|default|no"
    "other|2|other|no"
    "nosuch|2|nosuch default|yes"
    "broken|2|broken default|yes"
)
n=0
for c in "${cases[@]}"; do
    IFS='|' read -r args count skins fellback <<<"$c"
    n=$((n + 1))
    out="$WORK/choice$n.out"
    what="started with '${args}'"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    quitrun "$NOUGHTS_BIN" "$dir" "$out" $args
    expect_status "$what" 0 "$STATUS" "$out"
    [ "$(head -n1 "$out")" = "Starting up VEP." ] || fail "$what: first line is not 'Starting up VEP.'"
    expect_line "$what" "$out" "About to check arg lengths:$count"
    [ "$(tried "$out")" = "$skins" ] || { fail "$what: skins tried '$(tried "$out")', wanted '$skins'"; show "$out"; }
    if [ "$count" = 2 ]; then
        expect_order "$what" "$out" "About to check arg lengths:2" "About to try loadskin" "ENTERED loadskin"
    else
        expect_no_line "$what" "$out" "About to try loadskin"
    fi
    if [ "$fellback" = yes ]; then
        expect_block "$what" "$out" $'\n\nFailed to Load skin\n\n'
        expect_order "$what" "$out" "Failed to Load skin" "Skin name:default" "Counts matched" "Well I tried loadskin"
    else
        expect_no_line "$what" "$out" "Failed to Load skin"
    fi
    expect_no_line "$what" "$out" "Couldn't load the request skin, unable to load default either"
    # No joystick here, and none is complained about.
    ! grep -q "joystick" "$out" || fail "$what: a joystick line with no joystick present"
    expect_goodbye_last "$what" "$out"
done

# --- the fall-back chain with a kept skin -------------------------------------
# The skin kept from an earlier run (skin.txt in the settings folder) is
# for starts without a name; a named skin that fails gives way to the
# default skin alone.  No skin is tried twice, the default skin included.
# With no skin left the failure screen ends, on SIGTERM, with its status.
keptdir=$(gamedir kept)
cp -r "$keptdir/skins/default" "$keptdir/skins/other"
cp -r "$keptdir/skins/default" "$keptdir/skins/broken"
grep -v '^z' "$keptdir/skins/default/config.txt" >"$keptdir/skins/broken/config.txt"
brokendir=$(gamedir brokendefault)
cp -r "$brokendir/skins/default" "$brokendir/skins/other"
cp -r "$brokendir/skins/default" "$brokendir/skins/broken"
grep -v '^z' "$brokendir/skins/other/config.txt" >"$brokendir/skins/default/config.txt"
cp "$brokendir/skins/default/config.txt" "$brokendir/skins/broken/config.txt"
mkdir -p "$XDG_CONFIG_HOME/noughts"

# args | kept | game directory | skins tried | status
chain=(
    "|other|$keptdir|other|0"
    "broken|other|$keptdir|broken default|0"
    "nosuch|other|$keptdir|nosuch default|0"
    "|broken|$keptdir|broken default|0"
    "|other|$brokendir|other|0"
    "broken|other|$brokendir|broken default|7"
    "default|other|$brokendir|default|7"
    "|default|$brokendir|default|8"
    "|broken|$brokendir|broken default|8"
)
n=0
for c in "${chain[@]}"; do
    IFS='|' read -r args kept gdir skins status <<<"$c"
    n=$((n + 1))
    out="$WORK/chain$n.out"
    what="started with '${args}', '$kept' kept, in $(basename "$gdir")"
    echo "$kept" >"$XDG_CONFIG_HOME/noughts/skin.txt"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    start "$NOUGHTS_BIN" "$gdir" "$out" $args
    # The default-skin failure line has no newline and stays unwritten until
    # the next line; the last failed load's line says the screen is near.
    case $status in
    0) waitline "$out" "Well I tried loadskin" ;;
    7) waitline "$out" "Couldn't load the request skin, unable to load default either" ;;
    8) waitcount "$out" "Counts didn't match" "$(wc -w <<<"$skins")" ;;
    esac || { fail "$what: the game did not get to its end of start-up"; show "$out"; }
    signalgame TERM
    finished "$GAME"
    expect_status "$what" "$status" "$STATUS" "$out"
    [ "$(tried "$out")" = "$skins" ] || { fail "$what: skins tried '$(tried "$out")', wanted '$skins'"; show "$out"; }
    if [ -n "$args" ]; then
        expect_block "$what" "$out" $'\n\nFailed to Load skin\n\n'
    fi
done

# A kept name padded with NUL bytes, which the loader would cut at the
# first one: a path out of skins/ to a skin that loads.  It is refused as
# the file holds it, and only the default skin is tried.
mkdir -p "$WORK/outside"
cp -r "$keptdir/skins/default" "$WORK/outside/evil"
{ printf '../../outside/evil'; head -c 240 /dev/zero; } >"$XDG_CONFIG_HOME/noughts/skin.txt"
out="$WORK/chain-nul.out"
what="a kept name padded with NUL bytes"
start "$NOUGHTS_BIN" "$keptdir" "$out"
waitline "$out" "Well I tried loadskin" || { fail "$what: the game did not start"; show "$out"; }
signalgame TERM
finished "$GAME"
expect_status "$what" 0 "$STATUS" "$out"
[ "$(tried "$out")" = default ] || { fail "$what: skins tried '$(tried "$out")', wanted 'default'"; show "$out"; }
expect_line "$what" "$out" "Not using the kept skin: $XDG_CONFIG_HOME/noughts/skin.txt holds a NUL byte, which no skin's name has"
rm -f "$XDG_CONFIG_HOME/noughts/skin.txt"

# --- fatal font failures ------------------------------------------------------
# No skin loads and there is no last-resort font for the failure screen: the
# process ends before anything is drawn.
dir=$(gamedir nofont)
rm -rf "$dir/skins" "$dir/quib.ttf"
out="$WORK/nofont-named.out"
start "$NOUGHTS_BIN" "$dir" "$out" nosuch
finished "$GAME"
what="no skin and no quib.ttf, skin named"
expect_status "$what" 1 "$STATUS" "$out"
expect_order "$what" "$out" "Skin name:nosuch" "Skin name:default" \
    "Couldn't load the request skin, unable to load default either" "No font could be loaded"
expect_goodbye_last "$what" "$out"

out="$WORK/nofont-default.out"
start "$NOUGHTS_BIN" "$dir" "$out"
finished "$GAME"
what="no skin and no quib.ttf, no skin named"
expect_status "$what" 1 "$STATUS" "$out"
# The default-skin line has no newline of its own, so the font line runs on.
expect_line "$what" "$out" "No skin provided and couldn't load the default skinNo font could be loaded"
expect_goodbye_last "$what" "$out"

# The skin's font and the last-resort font both exist but are no fonts.
dir=$(gamedir badfonts)
echo "not a font" >"$dir/skins/default/DejaVuSans-Bold.ttf"
echo "not a font" >"$dir/quib.ttf"
out="$WORK/badfonts.out"
start "$NOUGHTS_BIN" "$dir" "$out"
finished "$GAME"
what="skin font and quib.ttf unusable"
expect_status "$what" 1 "$STATUS" "$out"
expect_order "$what" "$out" "Trying to open font:skins/default/DejaVuSans-Bold.ttf" \
    "In the Default font part, opps" "Unable to load a font at all"
expect_no_line "$what" "$out" "Well I tried loadskin"
expect_goodbye_last "$what" "$out"

# Only the skin's font is broken: quib.ttf stands in and the game runs.
dir=$(gamedir skinfont)
echo "not a font" >"$dir/skins/default/DejaVuSans-Bold.ttf"
out="$WORK/skinfont.out"
quitrun "$NOUGHTS_BIN" "$dir" "$out"
what="skin font unusable, quib.ttf good"
expect_status "$what" 0 "$STATUS" "$out"
expect_order "$what" "$out" "In the Default font part, opps" "Well I tried loadskin"
expect_no_line "$what" "$out" "Unable to load a font at all"
expect_goodbye_last "$what" "$out"

# --- SDL cannot start ---------------------------------------------------------------
# Before the exit handler is registered: status 1 with SDL's reason, and
# neither the handler's line nor the menu, even in the build that has one.
dir=$(gamedir nosdl)
rm -f "$NOUGHTS_FAKEMENU_LOG"
for bin in "$NOUGHTS_BIN" "$NOUGHTS_FAKEMENU_BIN"; do
    out="$WORK/nosdl-$(basename "$bin").out"
    SDL_VIDEODRIVER=nosuchdriver start "$bin" "$dir" "$out"
    finished "$GAME"
    what="no video driver, $(basename "$bin")"
    expect_status "$what" 1 "$STATUS" "$out"
    [ "$(head -n1 "$out")" = "Starting up VEP." ] || fail "$what: first line is not 'Starting up VEP.'"
    last=$(tail -n1 "$out")
    [[ "$last" == "Couldn't initialize SDL: "?* ]] || { fail "$what: last line '$last' is not SDL's failure"; show "$out"; }
    [ "$(wc -l <"$out")" -eq 2 ] || { fail "$what: more than the two lines"; show "$out"; }
done
[ ! -e "$NOUGHTS_FAKEMENU_LOG" ] || fail "no video driver: the menu ran before the exit handler was registered"

# --- the hand-over to the menu ------------------------------------------------
menudir=$(cd "$(dirname "$NOUGHTS_FAKEMENU_BIN")" && pwd -P)

# expect_menu WHAT OUT: the menu replaced the game once, in its own directory
# with no arguments, after every line that the game printed.
expect_menu() {
    local what=$1 out=$2 log dirpart pathpart
    [ "$(tail -n1 "$out")" = "fake menu ran" ] || { fail "$what: 'fake menu ran' is not the last line"; show "$out"; }
    expect_no_line "$what" "$out" "Good bye world, VEP quitting!"
    [ "$(wc -l <"$NOUGHTS_FAKEMENU_LOG")" -eq 1 ] || { fail "$what: menu log has $(wc -l <"$NOUGHTS_FAKEMENU_LOG") lines, wanted 1"; cat "$NOUGHTS_FAKEMENU_LOG" >&2; }
    log=$(tail -n1 "$NOUGHTS_FAKEMENU_LOG")
    if [[ "$log" =~ ^menu\ started\ in\ (.*)\ as\ (.*)\ with\ ([0-9]+)\ arguments$ ]]; then
        dirpart=$(cd "${BASH_REMATCH[1]}" && pwd -P)
        pathpart=$(cd "$(dirname "${BASH_REMATCH[2]}")" && pwd -P)/$(basename "${BASH_REMATCH[2]}")
        [ "$dirpart" = "$menudir" ] || fail "$what: menu ran in ${BASH_REMATCH[1]}, wanted $menudir"
        [ "$pathpart" = "$menudir/fakemenu" ] || fail "$what: menu ran as ${BASH_REMATCH[2]}, wanted $menudir/fakemenu"
        [ "${BASH_REMATCH[3]}" = 0 ] || fail "$what: menu got ${BASH_REMATCH[3]} arguments, wanted none"
    else
        fail "$what: menu log line '$log' not understood"
    fi
}

dir=$(gamedir menu)
rm -f "$NOUGHTS_FAKEMENU_LOG"
out="$WORK/menu-quit.out"
quitrun "$NOUGHTS_FAKEMENU_BIN" "$dir" "$out" nosuch
what="quit with the menu present"
expect_status "$what" 0 "$STATUS" "$out"
expect_order "$what" "$out" "Starting up VEP." "About to try loadskin" "Failed to Load skin" \
    "Well I tried loadskin" "fake menu ran"
expect_menu "$what" "$out"

# A fatal end goes to the menu as well, and its status is lost with the
# process; through a pipe, where the game's output is not line by line
# unless the game makes it so, nothing printed before the hand-over is lost.
rm -rf "$dir/skins" "$dir/quib.ttf"
rm -f "$NOUGHTS_FAKEMENU_LOG"
out="$WORK/menu-fatal.out"
(set -o pipefail; cd "$dir" && timeout -k 5 "$RUN_TIMEOUT" "$NOUGHTS_FAKEMENU_BIN" 2>"$out.err" | cat >"$out")
STATUS=$?
what="fatal end with the menu present, output piped"
expect_status "$what" 0 "$STATUS" "$out"
expect_order "$what" "$out" "Starting up VEP." "About to check arg lengths:1" \
    "No skin provided and couldn't load the default skinNo font could be loaded" "fake menu ran"
expect_menu "$what" "$out"

finish
