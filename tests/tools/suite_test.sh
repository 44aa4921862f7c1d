#!/usr/bin/env bash
# tools/suite.sh on a build folder of its own, whose unit test programs are
# scripts: each shard's exit status reaches the report and the script's own
# status, whether the shard passed, failed a test or was killed, and however
# long after the others it ended.
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/preamble.sh" suite

build=$WORK/build
mkdir -p "$build/tests"
echo 'add_test(other.passes "true")' >"$build/CTestTestfile.cmake"
# A unit test program with two tests.  ENDS="K:HOW ..." says how shard K
# ends: fail (a failed test), kill (killed), late (passes, a while after
# the others); a shard not named passes.
cat >"$build/tests/noughts_tests" <<'PROGRAM'
#!/usr/bin/env bash
if [ "${1:-}" = --gtest_list_tests ]; then
    printf 'Fake.\n  First\n  Second\n'
    exit 0
fi
for end in ${ENDS:-}; do
    [ "${end%%:*}" = "$GTEST_SHARD_INDEX" ] || continue
    case ${end#*:} in
    fail)
        echo "[  FAILED  ] Fake.Second (1 ms)"
        exit 1
        ;;
    kill) kill -KILL $$ ;;
    late) sleep 3 ;;
    esac
done
echo "[       OK ] Fake.First (1 ms)"
PROGRAM
chmod +x "$build/tests/noughts_tests"
cp "$build/tests/noughts_tests" "$build/tests/noughts_opendingux_tests"

# case: ENDS, the exit status expected, then the shards' reported statuses.
cases=(
    "|0|0 0"
    "0:late|0|0 0"
    "1:fail|1|0 1"
    "0:late 1:fail|1|0 1"
    "0:kill|1|137 0"
)
for c in "${cases[@]}"; do
    IFS='|' read -r ends want shards <<<"$c"
    out=$(ENDS=$ends JOBS=4 TEST_SHUFFLE_SEED=7 bash "$root/tools/suite.sh" "$build" 2>&1)
    got=$?
    [ "$got" = "$want" ] || fail "ENDS='$ends': suite.sh exited $got, not $want"
    k=0
    for s in $shards; do
        grep -q -x "===== noughts_tests.$k: exit status $s =====" <<<"$out" ||
            fail "ENDS='$ends': shard $k's status $s is not reported"
        again="===== to run this shard again: (cd $build/tests && GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$k $build/tests/noughts_tests --gtest_shuffle --gtest_random_seed=7)"
        if [ "$s" = 0 ]; then
            ! grep -q -F -x "$again" <<<"$out" || fail "ENDS='$ends': passing shard $k is offered to run again"
        else
            grep -q -F -x "$again" <<<"$out" || fail "ENDS='$ends': failed shard $k is not offered to run again"
        fi
        k=$((k + 1))
    done
    grep -q -x "===== ctest: exit status 0 =====" <<<"$out" || fail "ENDS='$ends': ctest's status is not reported"
    ! grep -q "not a child" <<<"$out" || fail "ENDS='$ends': suite.sh lost a status: $(grep "not a child" <<<"$out")"
    if [ "$FAILURES" -gt 0 ]; then
        echo "suite.sh's output for ENDS='$ends':" >&2
        echo "$out" >&2
        break
    fi
done

finish
