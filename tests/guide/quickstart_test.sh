#!/usr/bin/env bash
# docs/skins.md's quick start followed to the letter in a fresh copy of the
# repository: every command of its code blocks run in order in one shell,
# the game (started last, by the launcher that scales its window) seen
# loading the new skin on the dummy video driver.  Run by tools/test.sh; JOBS=N limits the build's parallel jobs.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/noughts-quickstart.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    [ ! -f "$work/run.log" ] || tail -n 40 "$work/run.log" >&2
    exit 1
}

# A fresh clone's files: what git tracks, as the working tree holds it.
clone="$work/clone"
mkdir -p "$clone" "$work/home"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z | tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$clone" -xf -
else
    (cd "$src" && tar --exclude='./build*' -cf - .) | tar -C "$clone" -xf -
fi
[ ! -e "$clone/build" ] || fail "the copy already has a build folder"

# The commands: the code lines of the quick start's steps (indented under
# their list item), in order.
sed -n '/^## Quick start/,/^## /p' "$src/docs/skins.md" | sed -n 's/^       \([^ ].*\)$/\1/p' >"$work/commands"
grep -q -x 'build/dist/noughts-skin new mine' "$work/commands" ||
    fail "the quick start does not begin the skin with noughts-skin new: $(cat "$work/commands")"
grep -q -x 'build/noughts-run mine' "$work/commands" ||
    fail "no 'build/noughts-run mine' among the quick start's commands: $(cat "$work/commands")"
[ "$(wc -l <"$work/commands")" -ge 3 ] || fail "too few commands in the quick start: $(cat "$work/commands")"

# One script, as a reader types the lines into one shell; the game, which
# runs until the player quits, is ended once it has loaded a skin (or by its
# timeout, should it hang, long after any start would be over), its launcher
# showing the game's whole report.  The build's "$(nproc)" jobs are the
# test's JOBS, on a machine shared with other steps.
{
    cat <<'HEAD'
set -e
nproc() { echo "$JOBS"; }
play() {
    : >"$PLAYOUT"
    NOUGHTS_VERBOSE=1 timeout -k 5 600 "$@" >"$PLAYOUT" 2>&1 &
    local pid=$!
    while ! grep -q -x 'Well I tried loadskin' "$PLAYOUT" && kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
}
HEAD
    sed -E 's#^build/noughts-run( |$)#play build/noughts-run\1#' "$work/commands"
} >"$work/script"

started=$SECONDS
(
    cd "$clone"
    export HOME="$work/home" PLAYOUT="$work/play.out" JOBS="${JOBS:-3}"
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CMAKE_BUILD_PARALLEL_LEVEL="${JOBS:-3}"
    unset LD_LIBRARY_PATH
    bash "$work/script"
) >"$work/run.log" 2>&1 || fail "a quick start command failed"

grep -q -x "noughts-skin: made the skin 'mine' in build/dist/skins/mine, a copy of 'default' (.*)" "$work/run.log" ||
    fail "noughts-skin new did not make build/dist/skins/mine"
grep -q -x ".*/build/dist/skins/mine: no problems: the game loads this skin" "$work/run.log" ||
    fail "the check did not pass the new skin"
[ -f "$work/home/mine-preview/all-screens.png" ] || fail "the preview wrote no sheet into ~/mine-preview"
if ! grep -q -x 'Skin name:mine' "$work/play.out" || ! grep -q -x 'Well I tried loadskin' "$work/play.out" ||
    grep -q 'Failed to Load skin' "$work/play.out"; then
    cat "$work/play.out" >&2
    fail "the game did not load the skin 'mine'"
fi
echo "quick start: passed in $((SECONDS - started)) s"
