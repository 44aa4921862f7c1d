# lib.sh -- what the whole-program tests share: scratch game directories,
# runs of the real binary, an X server with keys and screenshots, checks.
# Sourced by every tests/program/*_test.sh; needs bash.

for var in NOUGHTS_BIN NOUGHTS_FAKEMENU_BIN NOUGHTS_SOURCE_DIR NOUGHTS_FAKEMENU_LOG; do
    if [ -z "${!var:-}" ]; then
        echo "FAIL: $var is not set (run these scripts through ctest)" >&2
        exit 2
    fi
done

# A developer's own SDL settings must not change what the tests see, on
# either SDL 1.2 runtime: every SDL_ and SDL12COMPAT_ variable goes, and the
# ones that matter are pinned.  No sound is wanted and a test machine may
# have no sound card: the dummy driver keeps SDL's audio start quiet and
# certain.  sdl12-compat draws the window at the game's own size with
# nothing smoothed, and the keyboard stands for the pad as it does on SDL 1.2.
for var in $(compgen -e); do
    case $var in
    SDL_* | SDL12COMPAT_*) unset "$var" ;;
    esac
done
export SDL_AUDIODRIVER=dummy
export SDL12COMPAT_WINDOW_SCALING=1 SDL12COMPAT_SCALE_METHOD=nearest SDL12COMPAT_USE_GAME_CONTROLLERS=0

# A run that hangs is a failure, never a stuck CI: a game is ended after
# RUN_TIMEOUT seconds, a guard far beyond what any run takes, which is all
# that bounds the waits below (they wait for events, not for a time).  A
# machine running the other suites beside this one, under sanitizers or
# emulators, has been seen to make a run fifteen times slower than alone.
RUN_TIMEOUT=${RUN_TIMEOUT:-600}

source "$(dirname "${BASH_SOURCE[0]}")/../support/preamble.sh" program
# The game keeps the skin chosen last in the settings folder, and the
# desktop finds skins of the user's own: neither the developer's nor a
# test's may reach the other.
export XDG_CONFIG_HOME="$WORK/xdg-config" XDG_DATA_HOME="$WORK/xdg-data" XDG_CACHE_HOME="$WORK/xdg-cache"
# The desktop launchers keep the game's report in a log and show only a few
# lines of it: the tests read the report as the game prints it, and those
# of the log (launchlog_test.sh) ask for the log themselves.
export XDG_STATE_HOME="$WORK/xdg-state" NOUGHTS_VERBOSE=1
GAME=

# Prints a captured output file under a failure message.
show() {
    echo "----- $1 (lines other than skin-file echoes) -----" >&2
    grep -v -E "^(Just read in:|'=' is at position:|Value of the config is:)" "$1" | tail -n 40 >&2
    echo "-----" >&2
}

# gamedir NAME: a fresh directory laid out as the handheld holds the game,
# quib.ttf and the shipped skins, for the test to break as it needs.
gamedir() {
    local dir="$WORK/$1"
    mkdir -p "$dir"
    cp "$NOUGHTS_SOURCE_DIR/fonts/quib.ttf" "$dir/"
    cp -r "$NOUGHTS_SOURCE_DIR/skins" "$dir/"
    echo "$dir"
}

# rundir LAUNCHER: a fresh folder in the run command's layout, the launcher
# beside dist/ and the game in it; prints its path.
rundir() {
    local run
    run=$(gamedir run)
    mkdir -p "$run/dist"
    mv "$run/quib.ttf" "$run/skins" "$run/dist/"
    cp "$1" "$run/noughts-run"
    cp "$NOUGHTS_BIN" "$run/dist/noughts"
    echo "$run"
}

# desktopleaks: in the sanitized build, SDL 2's window system under
# sdl12-compat (the desktop launcher's runtime) leaves allocations of its own
# (D-Bus, X) whose stacks cannot be unwound, so no suppression can name them;
# leak reports are turned off for the tests that run it.  The game's own
# leaks are checked by every other test, on the same code.
desktopleaks() {
    if ldd "$NOUGHTS_BIN" | grep -q libasan; then
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    fi
}

# start BIN DIR OUT [ARG...]: starts the game in DIR in the background with
# stdout to OUT and stderr to OUT.err; sets GAME.  The timeout passes a TERM
# sent to it on to the game, and its status is the game's.
start() {
    local bin=$1 dir=$2 out=$3
    shift 3
    # Emptied now, not only when the game starts in the background: a wait
    # that follows must never find the lines of the last run that wrote
    # there.
    : >"$out" && : >"$out.err"
    (cd "$dir" && exec timeout -k 5 "$RUN_TIMEOUT" "$bin" "$@" >"$out" 2>"$out.err") &
    GAME=$!
    PIDS+=("$GAME")
}

# finished PID: waits for the run and sets STATUS to its exit status; the
# process is then no longer one of ours to end.
finished() {
    local pid kept=()
    wait "$1"
    STATUS=$?
    for pid in "${PIDS[@]}"; do
        [ "$pid" = "$1" ] || kept+=("$pid")
    done
    PIDS=("${kept[@]}")
}

# gamepid: the process id of the game itself, the child of its timeout.
gamepid() {
    pgrep -P "$GAME" | head -n1
}

# signalgame SIG: sends SIG to the game itself.  Signalling its timeout
# instead would have timeout pass the signal on twice, the second time to a
# game already shutting down, and then kill it outright after its grace time.
signalgame() {
    local pid
    pid=$(gamepid)
    [ -n "$pid" ] && kill "-$1" "$pid"
}

# running: whether the last game started is still running.
running() {
    alive "$GAME"
}

# waitgame COMMAND...: runs COMMAND until it succeeds; fails once the last
# game started has ended with COMMAND still failing.
waitgame() {
    waitwhile "$GAME" "$@"
}

# waitline OUT LINE: waits until OUT holds LINE as a whole line; gives up
# when the game has ended without printing it.
waitline() {
    waitcount "$1" "$2" 1
}

# waitcount OUT LINE N: waits until LINE occurs at least N times in OUT.
waitcount() {
    waitgame linecount "$@" && expect_runtime
}
linecount() {
    local n
    n=$(grep -c -x -F -- "$2" "$1" 2>/dev/null)
    [ "${n:-0}" -ge "$3" ]
}

# --- checks ---------------------------------------------------------------------

expect_status() {  # WHAT EXPECTED ACTUAL OUT
    [ "$3" -eq "$2" ] || { fail "$1: exit status $3, wanted $2"; show "$4"; }
}

expect_line() {  # WHAT OUT LINE
    grep -q -x -F -- "$3" "$2" || { fail "$1: no line '$3'"; show "$2"; }
}

expect_no_line() {  # WHAT OUT LINE
    ! grep -q -x -F -- "$3" "$2" || { fail "$1: unexpected line '$3'"; show "$2"; }
}

expect_count() {  # WHAT OUT LINE N
    local n
    n=$(grep -c -x -F -- "$3" "$2")
    [ "$n" -eq "$4" ] || { fail "$1: '$3' printed $n times, wanted $4"; show "$2"; }
}

# The exit handler's line comes last, whole, with nothing after it.
expect_goodbye_last() {  # WHAT OUT
    local last
    last=$(tail -c 30 "$2")
    [ "$last" = "Good bye world, VEP quitting!" ] && [ "$(tail -c 1 "$2" | od -An -c | tr -d ' ')" = '\n' ] ||
        { fail "$1: output does not end with the line 'Good bye world, VEP quitting!'"; show "$2"; }
    expect_count "$1" "$2" "Good bye world, VEP quitting!" 1
}

# expect_order WHAT OUT LINE...: the lines occur as whole lines in this
# order, each after the one before (others may come between).
expect_order() {
    local what=$1 out=$2 from=0 line n
    shift 2
    for line in "$@"; do
        n=$(tail -n "+$((from + 1))" "$out" | grep -n -x -F -m1 -- "$line" | cut -d: -f1)
        if [ -z "$n" ]; then
            fail "$what: '$line' missing or out of order"
            show "$out"
            return
        fi
        from=$((from + n))
    done
}

# expect_block WHAT OUT TEXT: the output holds TEXT exactly, newlines and
# all, as one stretch of bytes.
expect_block() {
    local what=$1 out=$2 text=$3
    local hex
    hex=$(printf '%s' "$text" | od -An -tx1 | tr -d ' \n')
    od -An -tx1 -v "$out" | tr -d ' \n' | grep -q -- "$hex" ||
        { fail "$what: output lacks $(printf '%q' "$text")"; show "$out"; }
}

# --- X ----------------------------------------------------------------------------

# findwindow: waits for the game's window and focuses it, so that the
# keyboard reaches it as a person's typing does; sets WIN.  Gives up only
# when the game has ended without showing one.
findwindow() {
    WIN=$(xwindow "$GAME") && [ -n "$WIN" ] || return 1
    expect_runtime
    xhelper focus "$WIN" "$GAME"
}

# size: the game window's width x height.
size() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$WIN" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    echo "${WIDTH:-?}x${HEIGHT:-?}"
}

# waitsize SIZE: waits until the window has SIZE (or the game has ended).
waitsize() {
    waitgame sized "$1"
}
sized() {
    [ "$(size)" = "$1" ]
}

# startwm: openbox as the window manager, once it has taken the screen (a
# window mapped while the manager is still starting may never be managed).
startwm() {
    local wm
    command -v openbox >/dev/null || { echo "FAIL: openbox is missing (bash tools/deps.sh --test installs it)" >&2; exit 1; }
    openbox >"$WORK/openbox.log" 2>&1 &
    wm=$!
    PIDS+=("$wm")
    waitwhile "$wm" wmready || { echo "FAIL: openbox did not start" >&2; cat "$WORK/openbox.log" >&2; exit 1; }
}
wmready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# expect_runtime: the game runs on the SDL 1.2 runtime that NOUGHTS_EXPECT_SDL
# names, classic SDL 1.2 or sdl12-compat (which loads SDL 2), so that a
# runtime missing from the machine cannot turn one pass of the test command
# into a copy of the other.  Checked once a game, the first time it is seen
# running (it has printed or shown a window); nothing to check when
# NOUGHTS_EXPECT_SDL is not set.
RUNTIME_CHECKED=
expect_runtime() {
    local pid maps sdl2=no
    [ -n "${NOUGHTS_EXPECT_SDL:-}" ] && [ "$RUNTIME_CHECKED" != "$GAME" ] || return 0
    pid=$(gamepid)
    maps=$(cat "/proc/$pid/maps" 2>/dev/null) || return 0
    [ -n "$maps" ] || return 0
    RUNTIME_CHECKED=$GAME
    grep -q 'libSDL2-2\.0\.so' <<<"$maps" && sdl2=yes
    local lib
    lib=$(grep -o '/[^ ]*libSDL-1\.2\.so[^ ]*' <<<"$maps" | head -n1)
    case $NOUGHTS_EXPECT_SDL in
    compat) [ $sdl2 = yes ] || fail "the game runs on '${lib:-no SDL 1.2}' without SDL 2, not on sdl12-compat" ;;
    classic) [ $sdl2 = no ] || fail "the game runs on '$lib' with SDL 2 loaded, not on classic SDL 1.2" ;;
    *) fail "NOUGHTS_EXPECT_SDL is '$NOUGHTS_EXPECT_SDL'; it must be compat or classic" ;;
    esac
}

# keys KEY...: types keys into the focused window, in order.
keys() {
    xdotool key --delay 20 "$@"
}

# wmclose WIN: asks the window to close as a window manager's close button
# does (WM_DELETE_WINDOW); the X server here runs no window manager.
wmclose() {
    xhelper close "$1"
}

# shot NAME: a screenshot of the game's window as NAME.png, and as raw RGB
# NAME.rgb for pixel and hash.
shot() {
    xwd -silent -id "$WIN" | convert xwd:- -write "png:$1.png" -depth 8 "rgb:$1.rgb"
}

# pixel NAME X Y: the colour at (X, Y) of a window-sized screenshot, RRGGBB.
pixel() {
    od -An -tx1 -v -j $((($3 * 320 + $2) * 3)) -N3 "$1.rgb" | tr -d ' \n' | tr a-f A-F
}

# area NAME X Y W H: a digest of one rectangle of the screenshot, to compare
# two parts of the screen that should show the same thing.
area() {
    convert "$1.png" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# count NAME X Y W H RRGGBB: how many pixels of the rectangle show the
# colour as the 16-bit screen holds it: the top 5, 6 and 5 bits of red,
# green and blue.  The window's low bits are the runtime's choice: SDL 1.2
# leaves them zero (F8), sdl12-compat repeats the top bits there (FF).
count() {
    local c=$6
    convert "$1.png" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | od -An -tu1 -v -w3 |
        awk -v r=$((0x${c:0:2} >> 3)) -v g=$((0x${c:2:2} >> 2)) -v b=$((0x${c:4:2} >> 3)) \
            'int($1 / 8) == r && int($2 / 4) == g && int($3 / 8) == b { n++ } END { print n + 0 }'
}

# bright NAME X Y W H: how many pixels of the rectangle are white or nearly
# (the 16-bit screen turns 255 into 248 or 252).
bright() {
    convert "$1.png" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | od -An -tu1 -v -w3 |
        awk '$1 >= 240 && $2 >= 240 && $3 >= 240 { n++ } END { print n + 0 }'
}

expect_pixel() {  # WHAT NAME X Y RRGGBB
    local got
    got=$(pixel "$2" "$3" "$4")
    [ "$got" = "$5" ] || fail "$1: pixel ($3, $4) is $got, wanted $5 (see $2.png)"
}

# cfg KEY: the value of KEY in the config.txt of the skin that readskin read.
cfg() { sed -n "s/^$1[^=]*=//p" "$SKIN/config.txt" | head -n1; }

# nums VALUE: the three-digit numbers of a value, as plain decimals.
nums() {
    local IFS=, v
    for v in $1; do printf '%d ' "$((10#$v))"; done
}

# readskin DIR: reads what the tests draw boards from out of the skin in DIR:
# SQ (x0 y0 ... x8 y8), SW and SH (the square size), CLIPO and CLIPX (the
# first and the second piece in the sheet), ALPHA (#RRGGBB), and the board's
# bounding box BX, BY, BW, BH.
readskin() {
    local s x y
    SKIN=$1
    read -r -a SQ <<<"$(nums "$(cfg o)")"
    read -r SW SH <<<"$(nums "$(cfg p)")"
    read -r -a CLIPO <<<"$(nums "$(cfg m)")"
    read -r -a CLIPX <<<"$(nums "$(cfg n)")"
    ALPHA="#$(cfg e | tr -d ,)"
    BX=${SQ[0]} BY=${SQ[1]}
    local right=0 bottom=0
    for ((s = 0; s < 9; s++)); do
        x=${SQ[2 * s]} y=${SQ[2 * s + 1]}
        ((x < BX)) && BX=$x
        ((y < BY)) && BY=$y
        ((x + SW > right)) && right=$((x + SW))
        ((y + SH > bottom)) && bottom=$((y + SH))
    done
    BW=$((right - BX)) BH=$((bottom - BY))
}

# --- the message screen after a drawn game ------------------------------------------
# The searching computer against itself, the first side to move, always
# plays to a draw, and the message screen follows.

# typed NAME: whether the screen is the message screen with its last line
# fully typed: white text on black, the last line reaching the right half.
# Read in one pass over the window-sized NAME.rgb: it is asked ten times a
# second while a message types.
typed() {
    od -An -tu1 -v -w3 "$1.rgb" | awk '
        { x = (NR - 1) % 320; y = int((NR - 1) / 320) }
        $1 >= 240 && $2 >= 240 && $3 >= 240 {
            if (x < 160 && y < 30) top++
            if (x >= 170 && y >= 60 && y < 180) last++
            next
        }
        !($1 == 0 && $2 == 0 && $3 == 0) { other++ }
        END { exit !(other == 0 && top > 0 && last > 0) }'
}

# messageshot NAME: waits for the message to be typed out to its end: the
# screen unchanged for a second and a half (typing changes it ten times a
# second) and showing the whole message.
messageshot() {
    local i last= now since=0
    while :; do
        running || return 1
        shot "$1" || return 1
        now=$(md5sum <"$1.rgb")
        if [ "$now" != "$last" ]; then
            last=$now
            since=$(date +%s%N)
        elif (($(date +%s%N) - since >= 1500000000)) && typed "$1"; then
            return 0
        fi
        nap 0.1
    done
    return 1
}

# tomessage DIR OUT: starts the game in DIR, sets up continuous play
# between the two searching computers from the keyboard and starts it with
# L; the first game has started when it returns, and sets OUT.
tomessage() {
    out=$2
    start "$NOUGHTS_BIN" "$1" "$out"
    waitline "$out" "Well I tried loadskin" || { fail "the game did not start"; show "$out"; }
    findwindow || { fail "no game window"; show "$out"; finish; }
    # Up twice: human, random, searching; Right selects the other side.  The
    # first side stays the one to move first (Right again).  Backspace is
    # reported once the keys before it have been dealt with.
    keys Up Up Right Up Up Right BackSpace
    waitcount "$out" "The 9 key was pressed!" 1 || fail "setup keys not dealt with"
    # The Backspace after L is reported once L has been dealt with: after the
    # first move and its pause, or before the first move when both keys came
    # in one pass of the game's loop (a loaded machine).
    keys l BackSpace
    waitcount "$out" "The 9 key was pressed!" 2 || fail "Backspace after L not reported"
}
