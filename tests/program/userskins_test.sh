#!/usr/bin/env bash
# Skins of a user's own on the desktop, through the installed launcher and
# skin tool with a fresh HOME: a skin in ~/.local/share/noughts/skins is
# found beside the shipped ones and wins over a shipped one of its name, R
# on the setup screen moves to it, the choice is kept in
# ~/.config/noughts/skin.txt and starts the next run, and noughts-skin
# checks and previews it by name from an unrelated folder, and makes a new
# one there.
source "$(dirname "$0")/lib.sh"

if [ -z "${NOUGHTS_SKIN_BIN:-}" ]; then
    echo "FAIL: NOUGHTS_SKIN_BIN is not set (run these scripts through ctest)" >&2
    exit 2
fi
build=$(dirname "$NOUGHTS_BIN")

# The package's files, as dpkg would put them under /usr.
root="$WORK/root"
cmake --install "$build" --component deb --prefix "$root/usr" >"$WORK/install.log" 2>&1 ||
    { echo "FAIL: cannot install the package's files" >&2; cat "$WORK/install.log" >&2; exit 1; }
launcher="$root/usr/games/noughts"
tool="$root/usr/games/noughts-skin"

# A new user: nothing kept, no skins of their own but these two, each the
# default skin over a background of one colour of its own.  "chalk" has the
# name of a shipped skin.
export HOME="$WORK/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
userskins="$HOME/.local/share/noughts/skins"
mkdir -p "$userskins"
for s in mine:#00FC00 chalk:#F8FC00; do
    name=${s%%:*} colour=${s#*:}
    cp -r "$NOUGHTS_SOURCE_DIR/skins/default" "$userskins/$name"
    convert -size 320x240 "xc:$colour" -type TrueColor "PNG24:$userskins/$name/background.png"
done
elsewhere="$WORK/elsewhere"
mkdir -p "$elsewhere"

# --- the skin tool, from a folder with no skins --------------------------------------
for name in mine default; do
    out="$WORK/check-$name.out"
    (cd "$elsewhere" && "$tool" check "$name") >"$out" 2>&1
    status=$?
    [ "$status" -eq 0 ] || { fail "noughts-skin check $name from elsewhere: status $status"; show "$out"; }
done
grep -q -F "$userskins/mine: no problems" "$WORK/check-mine.out" ||
    { fail "check mine did not read the user's skin"; show "$WORK/check-mine.out"; }
(cd "$elsewhere" && SDL_VIDEODRIVER=dummy "$tool" preview mine pictures) >"$WORK/preview.out" 2>&1 ||
    { fail "noughts-skin preview mine from elsewhere failed"; show "$WORK/preview.out"; }
[ -f "$elsewhere/pictures/opening.png" ] || fail "preview mine wrote no opening.png"
[ "$(count "$elsewhere/pictures/opening" 0 0 320 240 00FC00)" -gt 20000 ] ||
    fail "preview mine did not draw the user's skin"
rm -rf "$elsewhere/pictures"
# A new skin, made by the installed tool in the user's folder, where the
# installed launcher finds it, and the launcher named to play it.
(cd "$elsewhere" && "$tool" new fresh) >"$WORK/new.out" 2>&1 ||
    { fail "noughts-skin new fresh failed"; show "$WORK/new.out"; }
diff -r "$root/usr/share/games/noughts/skins/default" "$userskins/fresh" >/dev/null ||
    fail "new fresh: no copy of default in $userskins"
grep -q -x "       $launcher fresh" "$WORK/new.out" || { fail "new fresh: the launcher is not named to play it"; show "$WORK/new.out"; }
rm -rf "$userskins/fresh"

# --- the game through the launcher ----------------------------------------------------
desktopleaks
unset NOUGHTS_EXPECT_SDL
export NOUGHTS_SCALE=1
# SDL 2's window takes the keyboard only under a window manager.
startx
startwm

# shows WHAT COLOUR: the window, once drawn, is mostly COLOUR.
shows() {
    waitgame mostly "$2" && return 0
    fail "$1: the window shows $(count "$WORK/shot" 0 0 320 240 "$2") pixels of $2 (see $WORK/shot.png)"
    cp "$WORK/shot.png" "$WORK/$(tr ' ' _ <<<"$1").png"
}

mostly() {
    shot "$WORK/shot" && [ "$(count "$WORK/shot" 0 0 320 240 "$1")" -gt 20000 ]
}

# run OUT [ARG]: starts the installed launcher from elsewhere; sets WIN.
run() {
    start "$launcher" "$elsewhere" "$@"
    waitline "$1" "Well I tried loadskin" && findwindow && return 0
    fail "$(basename "$1"): no game window"
    show "$1"
    return 1
}

out="$WORK/first.out"
if run "$out" chalk; then
    expect_count "the user's chalk" "$out" "Skin name:chalk" 1
    shows "the user's chalk over the shipped one" F8FC00
    # chalk, contrast, default, mine: R three times reaches the user's own
    # skin.
    keys r
    waitline "$out" "Skin name:contrast" || fail "R did not load the contrast skin"
    keys r
    waitline "$out" "Skin name:default" || fail "R did not load the default skin"
    keys r
    waitline "$out" "Skin name:mine" || fail "R did not load the user's skin"
    shows "R to the user's skin" 00FC00
    keys Return
    finished "$GAME"
    expect_status "first run" 0 "$STATUS" "$out"
fi
[ "$(cat "$HOME/.config/noughts/skin.txt" 2>/dev/null)" = mine ] || fail "the choice was not kept in ~/.config/noughts/skin.txt"

# The folder is laid out again at every start: a user's skin taken away
# gives the shipped one of its name back.
rm -r "$userskins/chalk"
out="$WORK/second.out"
if run "$out"; then
    expect_order "kept choice" "$out" "Skin name:mine" "Counts matched" "Well I tried loadskin"
    expect_no_line "kept choice" "$out" "Skin name:default"
    shows "the kept skin at the next start" 00FC00
    keys Return
    finished "$GAME"
    expect_status "second run" 0 "$STATUS" "$out"
fi
runfolder="$HOME/.cache/noughts/run"
[ "$(readlink "$runfolder/skins/chalk")" = "$root/usr/share/games/noughts/skins/chalk" ] ||
    fail "the shipped chalk did not come back: $(readlink "$runfolder/skins/chalk")"
[ "$(readlink "$runfolder/skins/mine")" = "$userskins/mine" ] || fail "the user's skin is not linked"

# No folder of the user's can be made: the game still starts, with the
# shipped skins, after one line of the launcher's on standard error (the
# graphics library may add a line of its own about the cache).
out="$WORK/nocache.out"
touch "$WORK/afile"
XDG_CACHE_HOME="$WORK/afile" run "$out" &&
    { keys Return; finished "$GAME"; expect_status "no run folder" 0 "$STATUS" "$out"; }
expect_line "no run folder" "$out" "Well I tried loadskin"
[ "$(grep -c '^noughts:' "$out.err")" = 1 ] && grep -q "^noughts: cannot lay out $WORK/afile/noughts/run" "$out.err" ||
    { fail "no run folder: wanted one line on stderr"; cat "$out.err" >&2; }
[ -z "$(ls -A "$elsewhere")" ] || fail "files left in the working directory: $(ls -A "$elsewhere")"

finish
