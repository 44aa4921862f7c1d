#!/usr/bin/env bash
# Options, which end the game before anything starts: help and version
# with status 0, an unknown option with 2, and "--" before a skin whose name
# begins with '-'.  Odd command lines: no skin name, an empty one, too many arguments, names
# at and past the longest that fits, names with '/' and '..', a file where a
# skin directory belongs, and names with spaces and '%', which must reach
# the output as they are.  Every run reaches the game and quits cleanly.
# The dummy driver delivers no keys, so each run is ended with SIGTERM,
# which SDL turns into a quit request.
source "$(dirname "$0")/lib.sh"

export SDL_VIDEODRIVER=dummy

dir=$(gamedir cmdline)
L237=$(printf 'n%.0s' {1..237})
L238=$(printf 'n%.0s' {1..238})
# Names that a format string would act on: %n writes through a pointer, %s
# reads one.
PCT='my 100% skin %s%n%d'
PCTMISSING='no 50% such %s%n skin'
cp -r "$dir/skins/default" "$dir/skins/$PCT"
: >"$dir/skins/afile"

# Each case: the arguments (shell words, evaluated) | the argument-count
# line | the skins tried (shell words) | the line the first failed try
# prints, if any | whether the default stands in for a named skin.
cases=(
    '|1|default||no'
    '""|2|"" default|Unable to open '"'"'skins//config.txt'"'"'|yes'
    'default other|3|default||no'
    'nosuch other default|4|default||no'
    '"$L237"|2|"$L237" default|Unable to open '"'"'skins/$L237/config.txt'"'"'|yes'
    '"$L238"|2|"$L238" default|Skin and path to long for variable|yes'
    '../skins/default|2|../skins/default||no'
    'default/../default|2|default/../default||no'
    '../nosuch|2|../nosuch default|Unable to open '"'"'skins/../nosuch/config.txt'"'"'|yes'
    'afile|2|afile default|Unable to open '"'"'skins/afile/config.txt'"'"'|yes'
    '"$PCT"|2|"$PCT"||no'
    '"$PCTMISSING"|2|"$PCTMISSING" default|Unable to open '"'"'skins/$PCTMISSING/config.txt'"'"'|yes'
)

n=0
for c in "${cases[@]}"; do
    IFS='|' read -r argwords count skinwords failline fellback <<<"$c"
    eval "args=($argwords)"
    eval "skins=($skinwords)"
    eval "failline=\"$failline\""
    n=$((n + 1))
    out="$WORK/case$n.out"
    what="case $n, started with $(printf '%q ' "${args[@]}" | cut -c1-60)"

    start "$NOUGHTS_BIN" "$dir" "$out" "${args[@]}"
    if ! waitline "$out" "Well I tried loadskin"; then
        fail "$what: the game never got past loading a skin"
        show "$out"
    fi
    # Ctrl-C in a terminal (INT) and a polite kill (TERM) both reach the game
    # as a request to quit; the cases take turns.
    if ((n % 2)); then signalgame TERM; else signalgame INT; fi
    finished "$GAME"

    expect_status "$what" 0 "$STATUS" "$out"
    expect_line "$what" "$out" "About to check arg lengths:$count"
    mapfile -t tried < <(sed -n 's/^Skin name://p' "$out")
    [ "${tried[*]}" = "${skins[*]}" ] && [ "${#tried[@]}" -eq "${#skins[@]}" ] ||
        { fail "$what: skins tried '${tried[*]}', wanted '${skins[*]}'"; show "$out"; }
    if [ "$count" = 2 ]; then
        expect_order "$what" "$out" "About to check arg lengths:2" "About to try loadskin" "ENTERED loadskin"
    else
        expect_no_line "$what" "$out" "About to try loadskin"
    fi
    if [ "${#args[@]}" -eq 1 ] && [ "${args[0]}" != "$L238" ]; then
        # The name reaches the output as it is, inside the path it makes.
        expect_line "$what" "$out" "So full path is:skins/${args[0]}/config.txt"
    fi
    if [ -n "$failline" ]; then
        expect_order "$what" "$out" "Skin name:${args[0]}" "$failline" "Skin name:default"
        expect_count "$what" "$out" "$failline" 1
    fi
    if [ "${args[0]:-}" = "$L238" ]; then
        # Nothing is made of a name that does not fit.
        expect_count "$what" "$out" "Now making string" 1
    fi
    if [ "$fellback" = yes ]; then
        expect_block "$what" "$out" $'\n\nFailed to Load skin\n\n'
        expect_order "$what" "$out" "Failed to Load skin" "Skin name:default" "Counts matched" "Well I tried loadskin"
    else
        expect_no_line "$what" "$out" "Failed to Load skin"
        expect_order "$what" "$out" "Counts matched" "Well I tried loadskin"
        # A named skin loads its images through its name, as given.
        [ "$count" = 2 ] && expect_line "$what" "$out" "File to load:skins/${args[0]}/background.png"
    fi
    expect_count "$what" "$out" "Counts matched" 1
    expect_no_line "$what" "$out" "Couldn't load the request skin, unable to load default either"
    # A crash or a sanitizer's report would show here.
    [ ! -s "$out.err" ] || { fail "$what: the game wrote to stderr"; head -n 20 "$out.err" >&2; }
    expect_goodbye_last "$what" "$out"
done

# Options: the arguments | the exit status | a line of standard output | a
# line of standard error.  None of them starts SDL.
mkdir -p "$dir/skins/-dash"
cp -r "$dir/skins/default/." "$dir/skins/-dash/"
options=(
    '--help|0|usage: noughts [SKIN]|'
    '-h|0|usage: noughts [SKIN]|'
    'nosuch --help|0|usage: noughts [SKIN]|'
    '--version|0||'
    '--bogus|2||noughts: unknown option '"'"'--bogus'"'"''
    '-dash|2||noughts: unknown option '"'"'-dash'"'"''
    'default -x|2||Try '"'"'noughts --help'"'"'.'
)
for c in "${options[@]}"; do
    IFS='|' read -r argwords status outline errline <<<"$c"
    eval "args=($argwords)"
    what="started with $argwords"
    out="$WORK/option.out"
    (cd "$dir" && timeout -k 5 "$RUN_TIMEOUT" "$NOUGHTS_BIN" "${args[@]}" >"$out" 2>"$out.err")
    expect_status "$what" "$status" "$?" "$out"
    [ -z "$outline" ] || expect_line "$what" "$out" "$outline"
    [ -z "$errline" ] || expect_line "$what" "$out.err" "$errline"
    expect_no_line "$what" "$out" "Starting up VEP."
    [ "$status" = 0 ] && [ -s "$out.err" ] && { fail "$what: wrote to stderr"; show "$out.err"; }
    [ "$status" = 2 ] && [ -s "$out" ] && { fail "$what: wrote to stdout"; show "$out"; }
done
# The version is the project's.
"$NOUGHTS_BIN" --version | grep -q -x "noughts $(sed -n 's/^project(noughts VERSION \([0-9.]*\).*/\1/p' "$NOUGHTS_SOURCE_DIR/CMakeLists.txt")" ||
    fail "--version does not say the project's version"

# After "--" a name beginning with '-' is a skin, loaded as any other; and
# with no sound driver chosen the game, which plays no sound, says nothing
# of sound on a machine that may have no sound card.
out="$WORK/dash.out"
unset SDL_AUDIODRIVER
start "$NOUGHTS_BIN" "$dir" "$out" -- -dash
export SDL_AUDIODRIVER=dummy
waitline "$out" "Well I tried loadskin" || { fail "-- -dash: the game never got past loading a skin"; show "$out"; }
signalgame TERM
finished "$GAME"
expect_status "-- -dash" 0 "$STATUS" "$out"
expect_line "-- -dash" "$out" "About to check arg lengths:2"
expect_line "-- -dash" "$out" "Skin name:-dash"
expect_no_line "-- -dash" "$out" "Failed to Load skin"
[ ! -s "$out.err" ] || { fail "-- -dash, no SDL_AUDIODRIVER: the game wrote to stderr"; head -n 10 "$out.err" >&2; }

finish
