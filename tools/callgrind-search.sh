#!/usr/bin/env bash
# Counts the instructions of one move of the searching computer, the fast
# search against the plain recursion, in a single run under callgrind, and
# prints both counts and their ratio, and the count of filling the fast
# search's table as the game does once at start-up.  Only instructions
# executed inside the fill and each move choice are counted, so the rest of
# start-up and printing do not blur the numbers.
#
# usage: tools/callgrind-search.sh [POSITION]
#   POSITION names one of bench/positions.h; the default, empty, is the
#   worst case.  Builds in $NOUGHTS_CALLGRIND_BUILD (default build-callgrind).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh valgrind libbenchmark-dev
position=${1:-empty}
build=${NOUGHTS_CALLGRIND_BUILD:-build-callgrind}

cmake -S . -B "$build" -DNOUGHTS_TESTS=OFF -DNOUGHTS_BENCH=ON >/dev/null
cmake --build "$build" --target search_once -j"$(nproc)" >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# search_once fills the table, then makes the fast move.  The dump taken as
# each returns holds its count alone; collection then restarts from zero, so
# the dump at exit holds the reference move's.
if ! valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
    --toggle-collect='fillscores()' \
    --dump-after='fillscores()' \
    --toggle-collect='make_comp_move(int)' \
    --toggle-collect='reference_make_comp_move(*' \
    --dump-after='make_comp_move(int)' \
    "$build/bench/search_once" "$position" >"$out/stdout" 2>"$out/log"; then
  cat "$out/stdout" "$out/log" >&2
  echo "search_once failed: the two moves differ, or no such position" >&2
  exit 1
fi
cat "$out/stdout"

fill=$(sed -n 's/^totals: //p' "$out/cg.1")
fast=$(sed -n 's/^totals: //p' "$out/cg.2")
reference=$(sed -n 's/^totals: //p' "$out/cg")
if [ -z "$fill" ] || [ -z "$fast" ] || [ -z "$reference" ] || [ "$fast" -eq 0 ]; then
  echo "no instruction counts found in the callgrind output" >&2
  exit 1
fi
printf 'table fill:      %12d instructions, once at start-up\n' "$fill"
printf 'fast search:     %12d instructions\n' "$fast"
printf 'plain recursion: %12d instructions\n' "$reference"
awk -v f="$fast" -v r="$reference" \
  'BEGIN { printf "ratio: the fast search takes 1/%.0f of the plain recursion'"'"'s instructions (%.4f%%)\n", r / f, 100 * f / r }'
