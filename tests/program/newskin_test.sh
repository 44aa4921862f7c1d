#!/usr/bin/env bash
# noughts-skin new as a new skin author runs it: the copy made in skins/ of
# the game the tool belongs to (a laid-out game, a build's dist/ beside its
# launcher), the next steps it prints working as printed, nothing ever
# replaced (a skin, a link, a file, a name taken elsewhere), names the game
# would not take refused, and a copy that fails leaving nothing behind.
source "$(dirname "$0")/lib.sh"

# The tool finds its game by where it lies, which a copy under an emulator's
# launcher does not show; its command line is checked natively.
if [ -n "${NOUGHTS_EMULATED:-}" ]; then
    echo "the skin tool is a desktop tool, tested natively; skipped"
    exit 77
fi
if [ -z "${NOUGHTS_SKIN_BIN:-}" ]; then
    echo "FAIL: NOUGHTS_SKIN_BIN is not set (run these scripts through ctest)" >&2
    exit 2
fi
export SDL_VIDEODRIVER=dummy

# new DIR ARGS...: runs the tool with the arguments in DIR; sets STATUS,
# OUT and ERR (files).
RUNS=0
new() {
    local dir=$1
    shift
    OUT="$WORK/new$((++RUNS)).out" ERR="$WORK/new$RUNS.err"
    (cd "$dir" && timeout -k 5 "$RUN_TIMEOUT" "${TOOL:-$NOUGHTS_SKIN_BIN}" new "$@" >"$OUT" 2>"$ERR")
    STATUS=$?
}

# A game laid out as `cmake --install` lays it out, its tool in it, run
# from a folder with no skins.
game=$(cd "$(gamedir flat)" && pwd -P)
cp "$NOUGHTS_BIN" "$game/noughts"
cp "$NOUGHTS_SKIN_BIN" "$game/noughts-skin"
elsewhere="$WORK/elsewhere"
mkdir -p "$elsewhere"
TOOL="$game/noughts-skin"

what="new mine in a laid-out game"
new "$elsewhere" mine
expect_status "$what" 0 "$STATUS" "$ERR"
diff -r "$game/skins/default" "$game/skins/mine" >/dev/null || fail "$what: not a copy of default"
grep -q -F "made the skin 'mine' in $game/skins/mine, a copy of 'default' ($game/skins/default)" "$OUT" ||
    { fail "$what: does not say what it made"; cat "$OUT" >&2; }
grep -q -F "$game/skins: the game laid out in $game" "$OUT" || { fail "$what: does not say why there"; cat "$OUT" >&2; }
[ -z "$(ls -A "$game/skins" | grep '^\.')" ] || fail "$what: left a hidden folder: $(ls -A "$game/skins" | grep '^\.')"
# The steps, run as printed from the same folder: the check passes, the
# preview draws, and with no launcher the game itself is named.
check=$(sed -n 's/^       \(.* check .*\)$/\1/p' "$OUT")
preview=$(sed -n 's/^       \(.* preview .*\)$/\1/p' "$OUT")
[ "$check" = "$game/noughts-skin check mine" ] || fail "$what: the check step is '$check'"
[ "$preview" = "$game/noughts-skin preview mine ~/mine-preview" ] || fail "$what: the preview step is '$preview'"
(cd "$elsewhere" && eval "$check") >"$WORK/check.out" 2>&1 ||
    { fail "$what: its check step failed"; cat "$WORK/check.out" >&2; }
grep -q -x "$game/skins/mine: no problems: the game loads this skin" "$WORK/check.out" ||
    { fail "$what: its check step read another skin"; cat "$WORK/check.out" >&2; }
mkdir -p "$WORK/home"
(cd "$elsewhere" && HOME="$WORK/home" && eval "$preview") >"$WORK/preview.out" 2>&1 ||
    { fail "$what: its preview step failed"; cat "$WORK/preview.out" >&2; }
[ -f "$WORK/home/mine-preview/all-screens.png" ] || fail "$what: its preview step wrote no all-screens.png"
grep -q -x "       cd $game && ./noughts mine" "$OUT" || { fail "$what: no step to play it"; cat "$OUT" >&2; }

# Another skin to copy, from inside the game's folder, and a name the
# game's options would take for an option.
new "$game" -- -odd chalk
expect_status "new -- -odd chalk" 0 "$STATUS" "$ERR"
diff -r "$game/skins/chalk" "$game/skins/-odd" >/dev/null || fail "new -- -odd chalk: not a copy of chalk"
grep -q -x '       ./noughts-skin check -- -odd' "$OUT" || { fail "new -- -odd: its check step"; cat "$OUT" >&2; }

# Nothing is replaced, and nothing is made for a name the game would not
# take or a skin that is not there; a skin of that name found elsewhere
# (skins/ of the working folder) is taken too.
ln -s "$WORK/precious" "$game/skins/linked"
mkdir -p "$WORK/precious"
touch "$game/skins/afile" "$WORK/precious/keep"
mkdir -p "$elsewhere/skins/there"
long=$(printf 'n%.0s' $(seq 238))
# args | status | a line of stderr
while IFS='|' read -r args status words; do
    # shellcheck disable=SC2086  # the arguments are words
    new "$elsewhere" $args
    expect_status "new $args" "$status" "$STATUS" "$ERR"
    grep -q -F -- "$words" "$ERR" || { fail "new $args: no '$words' in stderr"; cat "$ERR" >&2; }
    [ ! -s "$OUT" ] || fail "new $args: wrote to stdout"
done <<CASES
mine|1|skins/mine is already there, a folder; nothing was made
linked|1|skins/linked is already there, a symbolic link; nothing was made
afile|1|skins/afile is already there, a file; nothing was made
there|1|there is a skin 'there' already, in skins/there
fresh nosuch|1|skins/nosuch is no skin to copy: it has no config.txt
.hidden|2|'.hidden' cannot be a skin's name: a name beginning with '.' is a hidden folder
$long|2|a skin's name may be at most 237 characters long
--bogus|2|unknown option '--bogus'
|2|usage: noughts-skin new
a b c|2|usage: noughts-skin new
CASES
[ "$(ls -A "$WORK/precious")" = keep ] || fail "a link in the way: what it leads to was changed"
[ ! -s "$game/skins/afile" ] || fail "a file in the way was written"
[ ! -e "$game/skins/fresh" ] || fail "a copy of a missing skin left skins/fresh"

# A copy that fails (a named pipe in the skin to copy) leaves nothing at
# the name and no temporary folder.
cp -r "$game/skins/default" "$game/skins/piped"
mkfifo "$game/skins/piped/pipe"
new "$elsewhere" broken piped
expect_status "copy of a skin with a pipe in it" 1 "$STATUS" "$ERR"
grep -q -F "piped/pipe is neither a file nor a folder" "$ERR" || { fail "the pipe is not named"; cat "$ERR" >&2; }
[ -z "$(cd "$game/skins" && ls -A | grep broken)" ] || fail "a failed copy left $(ls -A "$game/skins" | grep broken)"

# A path is made as it stands, and the game's folders are named for play.
new "$elsewhere" ./work/mine chalk
expect_status "new ./work/mine" 0 "$STATUS" "$ERR"
diff -r "$game/skins/chalk" "$elsewhere/work/mine" >/dev/null || fail "new ./work/mine: not a copy of chalk"
grep -q -x '       .*noughts-skin check work/mine' "$OUT" || { fail "new ./work/mine: its check step"; cat "$OUT" >&2; }

# A build's dist/ beside its launcher: the launcher is the way to play.  A
# build without the desktop files has no launcher.
launcher="$(dirname "$NOUGHTS_BIN")/noughts-run"
if [ -x "$launcher" ]; then
    run=$(cd "$(rundir "$launcher")" && pwd -P)
    cp "$NOUGHTS_SKIN_BIN" "$run/dist/noughts-skin"
    TOOL="$run/dist/noughts-skin"
    new "$run" mine
    expect_status "new mine in a build's dist/" 0 "$STATUS" "$ERR"
    [ -f "$run/dist/skins/mine/config.txt" ] || fail "new mine in a build's dist/: no dist/skins/mine"
    grep -q -x '       ./noughts-run mine' "$OUT" || { fail "new mine in a build's dist/: no launcher to play"; cat "$OUT" >&2; }
    # The launcher plays it, on the runtime it prefers.
    desktopleaks
    unset NOUGHTS_EXPECT_SDL
    start ./noughts-run "$run" "$WORK/play.out" mine
    waitline "$WORK/play.out" 'Well I tried loadskin'
    signalgame TERM
    finished "$GAME"
    grep -q -x 'Skin name:mine' "$WORK/play.out" && ! grep -q 'Failed to Load skin' "$WORK/play.out" ||
        { fail "the launcher did not play the new skin"; show "$WORK/play.out"; }
fi

finish
