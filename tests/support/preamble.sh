# preamble.sh -- what every whole-program test script starts with: a
# scratch folder, failures counted and reported, what it started ended
# with it, waits that end on events.  Sourced (bash) as
#
#   source tests/support/preamble.sh NAME
#
# which makes WORK, a fresh folder $TMPDIR/noughts-NAME.XXXXXX, removed at
# the end unless KEEP_WORK is set.  PROGRAM_TRACE=1 traces every command
# with its time, to find a slow step.

set -u
if [ -n "${PROGRAM_TRACE:-}" ]; then
    PS4='+ $EPOCHREALTIME '
    set -x
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/noughts-${1:-test}.XXXXXX")
FAILURES=0
# Processes to end at the end, each with everything it started.
PIDS=()

# endtree PID: ends PID's children and their children at once (a game on a
# failure screen would sit out a polite request), then PID itself.
endtree() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        endtree "$child"
        kill -KILL "$child" 2>/dev/null
    done
    kill "$1" 2>/dev/null
}

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do
        endtree "$pid"
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2>/dev/null
    done
    if [ -n "${KEEP_WORK:-}" ]; then
        echo "kept $WORK" >&2
    else
        rm -rf "$WORK"
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# Ends the script: non-zero when any check failed.
finish() {
    if [ "$FAILURES" -gt 0 ]; then
        echo "$FAILURES check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# alive PID: whether PID still runs (a process that has ended but is not yet
# reaped counts as ended).  Read with the shell's own read: the waits below
# ask many times a second, and a process or two for each asking cost more
# than the games tested.
alive() {
    local stat
    [ -n "$1" ] && { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [ "${stat:0:1}" != Z ]
}

# nap SECONDS: sleeps in the shell itself, on a pipe nothing writes to,
# rather than starting a sleep program each time round a wait.
exec {NAPFD}<> <(:)
nap() {
    read -r -t "$1" -u "$NAPFD" _ || true
}

# waitwhile PID COMMAND...: runs COMMAND until it succeeds, and fails once
# PID has ended with COMMAND still failing.  No wait gives up after a fixed
# time, which a busy machine can overrun: what is waited for either comes
# or the process that should bring it ends (a hung one by its own timeout).
# WAIT_SECS=N, for a developer chasing a wait that never ends, makes every
# wait give up after N seconds as well.
waitwhile() {
    local pid=$1 until=
    shift
    [ -z "${WAIT_SECS:-}" ] || until=$((SECONDS + WAIT_SECS))
    local asked=0
    until "$@"; do
        alive "$pid" || { "$@"; return; }
        [ -z "$until" ] || ((SECONDS < until)) || return 1
        # Quick at first, when most waits end; after two seconds, five times
        # a second is soon enough for anything a person's eye could tell.
        if ((asked++ < 40)); then nap 0.05; else nap 0.2; fi
    done
}

# hasline FILE LINE: whether FILE holds LINE as a whole line.
hasline() {
    grep -q -x -F -- "$2" "$1" 2>/dev/null
}

# startx [WIDTH HEIGHT]: a private X server with a 24-bit screen, 640x480
# unless given; exports DISPLAY.  The server picks a free display number
# itself and writes it down once it is ready (-displayfd), taking the
# number's lock as it does: two runs of the suite at once can never meet on
# one server, as they could when a number was chosen here and probed before
# the server took it.
startx() {
    local xpid log="$WORK/xvfb.log" numberfile="$WORK/xvfb.display" width=${1:-640} height=${2:-480}
    : >"$numberfile"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$numberfile" >"$log" 2>&1 &
    xpid=$!
    # The number is written with its line feed when the server is ready.
    if ! waitwhile "$xpid" numberwritten "$numberfile"; then
        kill "$xpid" 2>/dev/null
        wait "$xpid" 2>/dev/null
        echo "FAIL: no X server could be started" >&2
        cat "$log" >&2
        exit 1
    fi
    PIDS+=("$xpid")
    export DISPLAY=":$(tr -dc 0-9 <"$numberfile")"
}
numberwritten() {
    [ "$(tail -c1 "$1" | od -An -c | tr -d ' ')" = '\n' ]
}

# xhelper ARG...: tests/program/xhelper.c, built once a script.
xhelper() {
    if [ ! -x "$WORK/xhelper" ]; then
        cc -o "$WORK/xhelper" "$(dirname "${BASH_SOURCE[0]}")/../program/xhelper.c" -lX11 ||
            { fail "cannot build tests/program/xhelper.c"; return 1; }
    fi
    ${WAIT_SECS:+timeout $WAIT_SECS} "$WORK/xhelper" "$@"
}

# xwindow PID: waits for a shown window titled 'Noughts and Crosses' while
# PID runs, and prints its id.
xwindow() {
    xhelper window 'Noughts and Crosses' "$1"
}
