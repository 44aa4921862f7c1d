#!/usr/bin/env bash
# The desktop launcher's quiet terminal: the game's whole report goes to a
# log in the state folder, made private, never written through a link and
# kept to two files of bounded size; the terminal shows only a skin that
# failed and the one played instead, or that no skin loads, and where the
# log is; --verbose and NOUGHTS_VERBOSE=1 show the report as before.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$NOUGHTS_BIN")
launcher="$build/noughts-run"
[ -x "$launcher" ] || { echo "FAIL: no launcher $launcher (configure with NOUGHTS_DESKTOP=ON)" >&2; exit 1; }

run=$(rundir "$launcher")
unset NOUGHTS_VERBOSE NOUGHTS_EXPECT_SDL DISPLAY
export SDL_VIDEODRIVER=dummy
state="$XDG_STATE_HOME/noughts"
log="$state/noughts.log"
where="noughts: the game's whole report is in $log (--verbose shows it here)"

# launch OUT [ARG...]: starts the launcher in the run folder; once the game
# has loaded its skin (the log, or standard output with --verbose, says so)
# ends it with SIGTERM, and waits for the reader of its output to finish
# too.  Sets STATUS.
launch() {
    local out=$1 reader='' report old
    shift
    # The log of the run before holds the line waited for until the
    # launcher has moved it aside.
    old=$(stat -c %i "$log" 2>/dev/null)
    start "$run/noughts-run" "$run" "$out" "$@"
    report=$log
    [[ " $* " == *" --verbose "* || -n "${NOUGHTS_VERBOSE:-}" ]] && report=$out old=
    if waitgame newreport "$report" "$old"; then
        reader=$(pgrep -P "$(gamepid)" | head -n1)
        signalgame TERM
    else
        fail "$(basename "$out"): the game never got past loading a skin"
        show "$report"
    fi
    finished "$GAME"
    while [ -n "$reader" ] && alive "$reader"; do
        nap 0.05
    done
}

# newreport REPORT OLD: whether REPORT, unless it is still the file OLD (an
# inode number), says that the game has loaded its skin.
newreport() {
    [ "$(stat -c %i "$1" 2>/dev/null)" != "$2" ] && linecount "$1" "Well I tried loadskin" 1
}

# expect_err WHAT OUT LINE...: the launcher's standard error is these lines.
expect_err() {
    local what=$1 out=$2
    shift 2
    [ "$(cat "$out.err")" = "$(printf '%s\n' "$@")" ] ||
        { fail "$what: standard error is not the lines wanted:"; cat "$out.err" >&2; }
}

# --- quiet by default ----------------------------------------------------------------
out="$WORK/quiet.out"
what="a run without --verbose"
launch "$out"
expect_status "$what" 0 "$STATUS" "$out"
[ ! -s "$out" ] || fail "$what: the game's report reached standard output"
expect_err "$what" "$out"
expect_order "$what" "$log" "Starting up VEP." "Skin name:default" "Counts matched" "Well I tried loadskin"
expect_goodbye_last "$what" "$log"
[ "$(stat -c %a "$state")" = 700 ] && [ "$(stat -c %a "$XDG_STATE_HOME")" = 700 ] ||
    fail "$what: the state folders were made $(stat -c %a "$XDG_STATE_HOME" "$state" | tr '\n' ' '), not 700"

# --- a skin that fails, and none that loads ---------------------------------------------
out="$WORK/fails.out"
what="a skin that does not load"
launch "$out" nosuch
expect_status "$what" 0 "$STATUS" "$out"
expect_err "$what" "$out" \
    "noughts: the skin 'nosuch' did not load (noughts-skin check nosuch says why): playing with 'default'" "$where"
expect_line "$what" "$log" "Unable to open 'skins/nosuch/config.txt'"
[ "$(grep -c -x "Starting up VEP." "$log.1")" = 1 ] || fail "$what: the run before is not in noughts.log.1"

out="$WORK/none.out"
what="no skin that loads"
mv "$run/dist/skins/default/config.txt" "$WORK/config.txt"
start "$run/noughts-run" "$run" "$out" nosuch
waitcount "$out.err" "$where" 1 || fail "$what: the launcher said nothing"
signalgame TERM
finished "$GAME"
mv "$WORK/config.txt" "$run/dist/skins/default/config.txt"
expect_status "$what" 7 "$STATUS" "$log"
expect_err "$what" "$out" \
    "noughts: no skin loads (tried 'nosuch', 'default'): the game cannot start; its window says so until Start (Return or Escape)" \
    "$where"

# --- --verbose ---------------------------------------------------------------------------
cp "$log" "$WORK/before.log"
for how in "--verbose|" "|NOUGHTS_VERBOSE=1"; do
    IFS='|' read -r option setting <<<"$how"
    what="${option:-$setting}"
    out="$WORK/verbose.out"
    if [ -n "$setting" ]; then export "${setting?}"; fi
    launch "$out" $option
    unset NOUGHTS_VERBOSE
    expect_status "$what" 0 "$STATUS" "$out"
    expect_order "$what" "$out" "Starting up VEP." "Skin name:default" "Counts matched" "Well I tried loadskin"
    expect_goodbye_last "$what" "$out"
    cmp -s "$log" "$WORK/before.log" || fail "$what: the log was written"
done

# --- links ---------------------------------------------------------------------------------
echo "the user's own file" >"$WORK/victim"
rm -f "$log" "$log.1"
ln -s "$WORK/victim" "$log"
out="$WORK/link.out"
what="a link in the log's place"
launch "$out"
[ "$(cat "$WORK/victim")" = "the user's own file" ] || fail "$what: the linked file was written"
[ -L "$log.1" ] && [ -f "$log" ] && [ ! -L "$log" ] || fail "$what: the link was not moved aside for a new log"

mv "$state" "$WORK/elsewhere"
ln -s "$WORK/elsewhere" "$state"
out="$WORK/linkdir.out"
what="a link in the log folder's place"
start "$run/noughts-run" "$run" "$out"
waitline "$out" "Well I tried loadskin" || { fail "$what: the report did not come to standard output"; show "$out"; }
signalgame TERM
finished "$GAME"
expect_status "$what" 0 "$STATUS" "$out"
expect_err "$what" "$out" \
    "noughts: no log can be kept ($state is a link, or not a folder of the user's own): the game's report follows here"
rm "$state"
mv "$WORK/elsewhere" "$state"

# --- the log's bound -------------------------------------------------------------------------
# A stand-in for the game that prints its argument's count of 100-byte
# lines, between a first and a last line of its own.
mv "$run/dist/noughts" "$WORK/noughts"
cat >"$run/dist/noughts" <<'FAKE'
#!/bin/bash
echo "first line of run $1"
for ((i = 0; i < $2; i++)); do
    printf '%099d\n' "$i"
done
echo "Good bye world, VEP quitting!"
FAKE
chmod +x "$run/dist/noughts"
limit=524288
for c in "a|10" "b|6000" "c|10"; do
    IFS='|' read -r name lines <<<"$c"
    out="$WORK/bound-$name.out"
    # The pipe ends once the reader of the game's output, which holds the
    # launcher's standard error, has read the last line and ended too.
    (cd "$run" && ./noughts-run "$name" "$lines" 2>&1 | cat >"$out")
    [ ! -s "$out" ] || { fail "run $name: the launcher printed something:"; cat "$out" >&2; }
    [ "$(ls "$state")" = "$(printf 'noughts.log\nnoughts.log.1')" ] || fail "run $name: the log folder holds $(ls "$state" | tr '\n' ' ')"
    for f in "$log" "$log.1"; do
        [ "$(stat -c %s "$f")" -le "$limit" ] || fail "run $name: $(basename "$f") holds $(stat -c %s "$f") bytes, over $limit"
    done
done
# The long run b went on into a new log and kept its start in the old one;
# the short run c after it pushed its end into noughts.log.1.
expect_line "the run after a long one" "$log" "first line of run c"
expect_goodbye_last "the long run's end" "$log.1"
expect_count "the long run's end" "$log.1" "$(printf '%099d' 5999)" 1
mv "$WORK/noughts" "$run/dist/noughts"

finish
