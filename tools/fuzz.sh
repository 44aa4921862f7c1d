#!/usr/bin/env bash
# Fuzzes the skin loader for SECONDS (default 600) and says what it found.
#
#   bash tools/fuzz.sh [SECONDS]
#
# Builds fuzz_skin (clang-14, libFuzzer, AddressSanitizer and UBSan) in
# build-fuzz, replays tools/fuzz/regressions, then fuzzes with the seed corpus
# tools/fuzz/corpus and the dictionary tools/fuzz/skin.dict in up to four
# processes.  New inputs go to build-fuzz/corpus; crashes, leaks, timeouts
# and out-of-memory inputs to build-fuzz/findings.  A process that finds
# something stops there and the others run on.  FUZZ_WORKERS sets the number
# of processes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh clang-14 libclang-rt-14-dev
root=$PWD
seconds=${1:-600}
build=$root/build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DNOUGHTS_FUZZ=ON -DNOUGHTS_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_skin -j"$(nproc)"

workers=${FUZZ_WORKERS:-$(( $(nproc) / 2 ))}
(( workers > 4 )) && workers=4
(( workers < 1 )) && workers=1

mkdir -p "$build/corpus" "$build/findings"
cd "$build"

# A small quarantine and no fill of fresh blocks halve the cost of an input;
# use-after-free is still caught within the last 16 MB freed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0}
# The scratch skins of all fuzzing processes, removed at the end even where
# a crashed process could not remove its own.
scratchbase=/tmp
[[ -w /dev/shm ]] && scratchbase=/dev/shm
export NOUGHTS_FUZZ_SCRATCH=$(mktemp -d "$scratchbase/fuzz-skin-run.XXXXXX")
trap 'rm -rf "$NOUGHTS_FUZZ_SCRATCH"' EXIT

# Every input kept from an earlier finding must still load or be refused.
shopt -s nullglob
failing=()
for input in "$root"/tools/fuzz/regressions/*; do
  if ! "$build/fuzz_skin" -timeout=20 "$input" >"$build/regression.log" 2>&1; then
    failing+=("$(basename "$input")")
    grep -m1 -E '^SUMMARY|ERROR' "$build/regression.log" | sed "s|^|   $(basename "$input"): |"
  fi
done
echo "== regression inputs: ${#failing[@]} failing${failing:+: ${failing[*]}}"

# Independent processes sharing one corpus directory: in this target fork
# mode spends more on starting jobs than on inputs.  A process that finds
# something stops; the others go on.
rm -f "$build"/fuzz-*.log
touch "$build/fuzz.start"
echo "== fuzzing for ${seconds}s with $workers process(es); logs in $build/fuzz-N.log"
set +e
"$build/fuzz_skin" "$build/corpus" "$root/tools/fuzz/corpus" \
  -dict="$root/tools/fuzz/skin.dict" -max_len=4096 -timeout=20 \
  -jobs="$workers" -workers="$workers" \
  -max_total_time="$seconds" -artifact_prefix="$build/findings/" \
  -print_final_stats=1 >/dev/null 2>&1
set -e

total=0
for log in "$build"/fuzz-*.log; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [[ -z $runs ]]; then
    # A process that stopped on a finding prints no final statistics.
    runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  fi
  echo "   $(basename "$log"): ${runs:-0} executions; $(grep -m1 -oE '(ERROR|WARNING): .*|ALARM: .*|out-of-memory.*' "$log" || echo 'no finding')"
  total=$(( total + ${runs:-0} ))
done
echo "== $total executions in all; corpus $(ls "$build/corpus" | wc -l) inputs"
mapfile -t findings < <(find "$build/findings" -type f -newer "$build/fuzz.start")
if (( ${#findings[@]} )); then
  echo "== ${#findings[@]} new finding(s) in $build/findings:"
  ls -l "${findings[@]}"
  echo "   replay one with: NOUGHTS_FUZZ_VERBOSE=1 $build/fuzz_skin FILE"
else
  echo "== no new findings"
fi
