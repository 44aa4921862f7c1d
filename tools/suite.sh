#!/usr/bin/env bash
# Runs the native suite of a build folder as the classic step of
# tools/test.sh does: the unit test programs whole, in shards, every shard
# in an order of its own (--gtest_shuffle, one seed for the run, from the
# commit, printed),
# and the other tests (the whole-program scripts) through ctest, one process
# each, beside them.  Half as many shards as jobs: the whole-program tests
# beside them wait on their games much of the time.
#
#   bash tools/suite.sh [--progress FD] [--exclude REGEX] [BUILD]
#
# BUILD defaults to build.  --exclude leaves out the other tests whose names
# match REGEX (ctest -E).  In a cross build the unit test programs run under
# the emulator, through the launchers the build made for them.
#
# Run whole, a unit test program checks what ctest's one process a test
# cannot: that each test starts from the state it needs whatever ran before
# it in the same process; and it starts once a shard instead of once a test.
# Everything goes to standard output, each shard's output whole once it
# ends.  With --progress FD, a short account goes to FD as the run goes:
# tests done of all, each failure as it comes, the slowest tests at the end.
# JOBS=N: ctest's parallel jobs (default: all processors), and twice the
# shards.  TEST_SHUFFLE_SEED=N: another order than the commit's.
# Exits non-zero when any test failed.
set -uo pipefail

progress=
exclude=()
while :; do
    case "${1:-}" in
    --progress)
        progress=$2
        shift 2
        ;;
    --exclude)
        exclude=(-E "$2")
        shift 2
        ;;
    *) break ;;
    esac
done
case "${1:-}" in
-h | --help)
    sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
    exit 0
    ;;
-*)
    echo "usage: $0 [--progress FD] [--exclude REGEX] [BUILD]" >&2
    exit 2
    ;;
esac
build=$(cd "${1:-build}" 2>/dev/null && pwd) || {
    echo "$0: no build folder '${1:-build}'; build one first (bash tools/test.sh build)" >&2
    exit 2
}
jobs=${JOBS:-$(nproc)}
unitshards=$(((jobs + 1) / 2))
programs=(noughts_tests noughts_opendingux_tests)
for program in "${programs[@]}"; do
    [ -x "$build/tests/$program" ] || {
        echo "$0: $build/tests/$program is missing; configure with -DNOUGHTS_TESTS=ON and build" >&2
        exit 2
    }
done

# runner PROGRAM: sets CMD to the command that runs a unit test program of
# the build: through its emulator's launcher in a cross build.
runner() {
    local program=$build/tests/$1
    CMD=("$program")
    [ ! -x "$program.qemu" ] || CMD=("$program.qemu" "$program")
}

work=$(mktemp -d "${TMPDIR:-/tmp}/noughts-suite.XXXXXX")
trap 'rm -rf "$work"' EXIT
say() {
    [ -z "$progress" ] || echo "$@" >&"$progress"
}

# The order is the commit's own: the same commit runs its tests in the same
# order everywhere (CI and a contributor see one result), and each commit in
# another.  TEST_SHUFFLE_SEED=N picks another order.
commit=$(git -C "$(dirname "$0")" rev-parse --short=4 HEAD 2>/dev/null || echo 0)
seed=${TEST_SHUFFLE_SEED:-$((16#$commit % 99999 + 1))}
total=$(ctest --test-dir "$build" -N -LE unit "${exclude[@]}" | sed -n 's/^Total Tests: //p')
# With no other test beside them (a pass that leaves them all out), the
# unit tests have every job.
[ "$total" -gt 0 ] || unitshards=$jobs
for program in "${programs[@]}"; do
    runner "$program"
    total=$((total + $("${CMD[@]}" --gtest_list_tests | grep -c '^  ')))
done
echo "unit tests whole, shuffled with seed $seed, $unitshards shards; the others through ctest: $total tests"

# start NAME COMMAND...: runs COMMAND in the background, its output in
# $work/NAME.out and, once it has ended, its exit status in
# $work/NAME.status.  The status comes through a file, not from wait or
# kill -0: a run lasts many minutes, and on a busy machine the number of a
# process that has ended is soon given to another.  When that other is a
# child of this script, bash forgets the status it kept for the first (wait
# then fails with 127, "not a child of this shell"), and kill -0 answers
# for whatever process has the number now.
names=()
start() {
    local name=$1
    shift
    (
        "$@" >"$work/$name.out" 2>&1
        echo $? >"$work/$name.status.new"
        mv "$work/$name.status.new" "$work/$name.status"
    ) &
    names+=("$name")
}
ctests() {
    cd "$build" && ctest --output-on-failure -j"$jobs" -LE unit "${exclude[@]}"
}
# shard SHARDS K COMMAND...: shard K of SHARDS of the unit test program
# COMMAND runs.  A shard that hangs is ended (SIGTERM, which prints what its
# test had printed) long after any shard's run: a guard, not a limit.
shard() {
    cd "$build/tests" && GTEST_TOTAL_SHARDS=$1 GTEST_SHARD_INDEX=$2 \
        timeout -k 10 1800 "${@:3}" --gtest_shuffle --gtest_random_seed="$seed"
}
start ctest ctests
for program in "${programs[@]}"; do
    shards=$unitshards
    [ "$program" = noughts_tests ] || shards=1
    runner "$program"
    for ((k = 0; k < shards; k++)); do
        start "$program.$k" shard "$shards" "$k" "${CMD[@]}"
    done
done

# The lines that say a test ended, from ctest and from GoogleTest.
ended() {
    grep -h -a -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: |^\[ +(OK|FAILED|SKIPPED) +\] .* \([0-9]+ ms\)$' "$work"/*.out 2>/dev/null
}
failures() {
    ended | grep -a -v -E 'Passed|Skipped|Not Run|^\[ +(OK|SKIPPED) +\]' |
        sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .*\*+([A-Za-z]+).* ([0-9.]+) sec$/\1: \2 after \3 s/;
                s/^\[ +FAILED +\] (.*) \(([0-9]+) ms\)$/\1: Failed after \2 ms/'
}

shown=0
last=
lastat=0
while :; do
    running=no
    for name in "${names[@]}"; do
        [ -e "$work/$name.status" ] || running=yes
    done
    if [ -n "$progress" ]; then
        mapfile -t failed < <(failures)
        for ((i = shown; i < ${#failed[@]}; i++)); do
            say "   FAILED ${failed[i]}"
        done
        shown=${#failed[@]}
        done_=$(ended | wc -l)
        line="   $done_ of $total tests done, ${#failed[@]} failed"
        # A line when the count has moved and at most one each 10 s.
        if [ "$line" != "$last" ] && { [ "$running" = no ] || ((SECONDS - lastat >= 10)); }; then
            say "$line"
            last=$line
            lastat=$SECONDS
        fi
    fi
    [ "$running" = yes ] || break
    sleep 1
done

status=0
wait
for i in "${!names[@]}"; do
    s=$(cat "$work/${names[i]}.status")
    echo
    echo "===== ${names[i]}: exit status $s ====="
    cat "$work/${names[i]}.out"
    if [ "$s" -ne 0 ]; then
        status=1
        case ${names[i]} in
        ctest) ;;
        *)
            program=${names[i]%.*}
            k=${names[i]##*.}
            shards=$unitshards
            [ "$program" = noughts_tests ] || shards=1
            runner "$program"
            echo "===== to run this shard again: (cd $build/tests && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$k ${CMD[*]} --gtest_shuffle --gtest_random_seed=$seed)"
            ;;
        esac
    fi
done

slowest=$(ended | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/;
    s/^\[ +[A-Z]+ +\] (.*) \(([0-9]+) ms\)$/\2 ms \1/' |
    awk '$2 == "ms" { printf "%8.1f s  %s\n", $1 / 1000, $3; next } { printf "%8.1f s  %s\n", $1, $2 }' |
    sort -rn | head -n 8)
echo
echo "the slowest tests:"
echo "$slowest"
say "   the slowest tests:"
say "$slowest"
if [ "$status" -ne 0 ]; then
    mapfile -t failed < <(failures)
    echo "FAILED: ${#failed[@]} tests (or a shard ended early), seed $seed"
    printf '   %s\n' "${failed[@]}"
fi
exit "$status"
