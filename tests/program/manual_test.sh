#!/usr/bin/env bash
# The manual pages against what they describe: noughts(6)'s controls against
# the README's table of keys, row by row, its exit statuses and options
# against the game's --help, and noughts-skin(6)'s commands and options
# against the tool's own --help, so that neither drifts.
source "$(dirname "$0")/lib.sh"

man="$NOUGHTS_SOURCE_DIR/desktop/man"
readme="$NOUGHTS_SOURCE_DIR/README.md"

command -v man >/dev/null || { echo "FAIL: man is missing (bash tools/deps.sh installs man-db)" >&2; exit 1; }

# section PAGE NAME: the roff lines of section NAME, escapes undone.
section() {
    awk -v want=".SH $2" '/^\.SH / { on = ($0 == want); next } on' "$1" |
        sed -e 's/\\-/-/g' -e 's/\\(mu/x/g'
}

# --- noughts(6) against the README's controls ------------------------------------
# Each row as "key|controller|pad".
sed -n '/^## Controls/,/^## /p' "$readme" | grep '^| ' | tail -n +2 |
    sed -e 's/^| //' -e 's/ |$//' -e 's/ | /|/g' -e 's/| /|/g' -e 's/ |/|/g' >"$WORK/readme-keys"
[ "$(wc -l <"$WORK/readme-keys")" -ge 10 ] || { fail "found no table of keys in the README"; cat "$WORK/readme-keys" >&2; }
section "$man/noughts.6" CONTROLS | awk '
    function row() { if (key != "") print key "|" pad_c "|" pad_p }
    /^\.TP/ { row(); key = ""; pad_c = ""; pad_p = ""; want = 1; next }
    want { key = $0; want = 0; next }
    /^Controller: / { sub(/^Controller: /, ""); sub(/\.$/, ""); pad_c = $0 }
    /^Pad: / { sub(/^Pad: /, ""); sub(/\.$/, ""); pad_p = $0 }
    END { row() }' >"$WORK/man-keys"
diff -u "$WORK/readme-keys" "$WORK/man-keys" >"$WORK/keys.diff" ||
    { fail "noughts(6)'s CONTROLS differ from the README's table of keys (- README, + manual page)"; cat "$WORK/keys.diff" >&2; }

# --- noughts(6) against the game's --help ------------------------------------------
# Every exit status the game's help names has an entry in EXIT STATUS, and
# no other; and every option of the help is in OPTIONS.
"$NOUGHTS_BIN" --help >"$WORK/game-help" 2>&1 || fail "noughts --help failed"
sed -n '/^Exit status:/,$p' "$WORK/game-help" | tr '\n' ' ' | sed 's/^Exit status://' | tr ';' '\n' |
    sed -n 's/^ *\([0-9]\) .*/\1/p' | sort -n >"$WORK/help-statuses"
section "$man/noughts.6" "EXIT STATUS" | awk '/^\.TP/ { getline; sub(/^\.B /, ""); print }' | sort -n >"$WORK/man-statuses"
[ "$(wc -l <"$WORK/help-statuses")" -ge 6 ] || { fail "found too few exit statuses in noughts --help"; cat "$WORK/game-help" >&2; }
diff -u "$WORK/help-statuses" "$WORK/man-statuses" >"$WORK/statuses.diff" ||
    { fail "noughts(6)'s EXIT STATUS differs from --help (- help, + manual page)"; cat "$WORK/statuses.diff" >&2; }
# The desktop launcher answers --help with the game's help and its own part
# after it, where its own options are (the manual page is the launcher's).
cp "$WORK/game-help" "$WORK/game-help-all"
launcher="$(dirname "$NOUGHTS_BIN")/noughts-run"
if [ -x "$launcher" ]; then
    run=$(rundir "$launcher")
    "$run/noughts-run" --help >"$WORK/game-help-all" 2>&1 || fail "noughts-run --help failed"
else
    # A build without the desktop files (the cross builds) has no launcher
    # to ask: its part of the help is read from its source.
    sed -n "/cat <<'HELP'/,/^HELP\$/p" "$NOUGHTS_SOURCE_DIR/desktop/launcher.in" | sed '1d;$d' >>"$WORK/game-help-all"
    grep -q -- --verbose "$WORK/game-help-all" || fail "found no launcher help in desktop/launcher.in"
fi
grep -o -E '(^| )--?[a-z][a-z-]*' "$WORK/game-help-all" | tr -d ' ' | grep -v -x -- '--' | sort -u >"$WORK/game-help-options"
section "$man/noughts.6" OPTIONS | awk '/^\.TP/ { getline; print }' | grep -o -E '(^|[ "])--?[a-z][a-z0-9-]*' |
    tr -d ' "' | grep -v -x -- -h | sort -u >"$WORK/game-man-options"
diff -u "$WORK/game-help-options" "$WORK/game-man-options" >"$WORK/game-options.diff" ||
    { fail "noughts(6)'s OPTIONS differ from --help (- help, + manual page)"; cat "$WORK/game-options.diff" >&2; }

# --- noughts-skin(6) against --help ---------------------------------------------------
"$NOUGHTS_SKIN_BIN" --help >"$WORK/help" 2>&1 || fail "noughts-skin --help failed"
# Commands: the indented words that open a line of the help's list.
sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p' "$WORK/help" | sort >"$WORK/help-commands"
section "$man/noughts-skin.6" COMMANDS | awk '/^\.TP/ { getline; sub(/^\.B /, ""); print }' | sort >"$WORK/man-commands"
[ -s "$WORK/help-commands" ] || fail "found no commands in noughts-skin --help"
diff -u "$WORK/help-commands" "$WORK/man-commands" >"$WORK/commands.diff" ||
    { fail "noughts-skin(6)'s COMMANDS differ from --help (- help, + manual page)"; cat "$WORK/commands.diff" >&2; }
# Options: those in the usage lines, and --help itself.
{
    grep -o -E '\[--?[a-z][a-z0-9-]*\]' "$WORK/help" | tr -d '[]'
    sed -n 's/^\(usage:\)\{0,1\} *noughts-skin \(--[a-z][a-z-]*\)$/\2/p' "$WORK/help"
    echo --help
} | sort -u >"$WORK/help-options"
section "$man/noughts-skin.6" OPTIONS | awk '/^\.TP/ { getline; print }' |
    grep -o -E '(^|[ "])--?[a-z][a-z0-9-]*' | tr -d ' "' | grep -v -x -- -h | sort -u >"$WORK/man-options"
diff -u "$WORK/help-options" "$WORK/man-options" >"$WORK/options.diff" ||
    { fail "noughts-skin(6)'s OPTIONS differ from --help (- help, + manual page)"; cat "$WORK/options.diff" >&2; }
# The synopsis gives each usage line of the help, as man shows it.
sed -n 's/^\(usage:\)\{0,1\} *\(noughts-skin [a-z].*\)/\2/p' "$WORK/help" >"$WORK/help-usage"
MANWIDTH=200 man -E ascii -l "$man/noughts-skin.6" 2>"$WORK/man.err" | sed -n '/^SYNOPSIS/,/^[A-Z]/p' |
    sed -n 's/^ *\(noughts-skin [a-z].*\)/\1/p' >"$WORK/man-usage"
[ -s "$WORK/help-usage" ] || fail "found no usage lines in noughts-skin --help"
diff -u "$WORK/help-usage" "$WORK/man-usage" >"$WORK/usage.diff" ||
    { fail "noughts-skin(6)'s SYNOPSIS differs from the usage of --help (- help, + manual page)"; cat "$WORK/usage.diff" "$WORK/man.err" >&2; }

finish
