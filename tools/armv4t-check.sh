#!/usr/bin/env bash
# Builds the game's own sources (src/ but the skin tool) for the original
# handheld's processor, an ARM920T (ARMv4T), as C++98 with every warning an
# error, and checks that the objects hold no instruction of a later ARM
# architecture: that processor stops on any of them.
#
# The scan first proves itself on objects made to hold such instructions, so
# that a scan that finds nothing is known to be able to find something.
#
# usage: tools/armv4t-check.sh [OBJECT...]
#   With no arguments, builds and scans the game in $NOUGHTS_ARMV4T_BUILD
#   (default build-armv4t).  With objects, scans only those.  The scan's own
#   files (disassemblies, the self-test's objects) go into a fresh folder
#   inside that one, so that two checks at once never read each other's.
# Exit status: 0 clean, 1 a later instruction or a build failure, 2 the scan
# failed its own test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh g++-arm-linux-gnueabi binutils-arm-linux-gnueabi
cross=arm-linux-gnueabi-
build=${NOUGHTS_ARMV4T_BUILD:-build-armv4t}
cpuflags=(-march=armv4t -mtune=arm920t -marm)

# Mnemonics from ARMv5 on that a compiler or an assembler line could bring
# in, as objdump writes them (a condition may follow): ARMv5T blx, clz and
# bkpt; ARMv5TE pld, ldrd, strd and the DSP multiplies and saturating sums;
# ARMv6 exclusive loads and stores, byte reversal and extension; ARMv6T2 and
# ARMv7 wide moves, bit fields, division and barriers.
later='blx|clz|bkpt|pld|pldw|ldrd|strd|smul[bt][bt]|smulw[bt]|smla[bt][bt]|smlaw[bt]|smlal[bt][bt]|qd?add|qd?sub'
later+='|ldrex[bhd]?|strex[bhd]?|clrex|rev|rev16|revsh|[su]xt[ab]?(b|h|b16)|movw|movt|ubfx|sbfx|bfi|bfc|[su]div|dmb|dsb|isb'
conditions='eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al'

# Prints every later instruction of the objects as "object: address: text";
# fails when there is one.  Older assemblers wrote the condition of ldrd and
# strd inside the name (ldreqd), so those forms count as well.
scan() {
  local found=0 object
  for object in "$@"; do
    if ! "${cross}objdump" -d --no-show-raw-insn "$object" >"$scratch/disassembly"; then
      echo "$object: objdump cannot read it" >&2
      return 1
    fi
    if awk -F'\t' -v object="$object" \
        -v pattern="^(($later)($conditions)?|(ldr|str)($conditions)d)(\\.[nw])?\$" '
          /^ *[0-9a-f]+:\t/ && $2 ~ pattern {
            sub(/:$/, "", $1); gsub(/ /, "", $1)
            print object ": " $1 ": " $2 " " $3; bad = 1
          }
          END { exit bad ? 0 : 1 }' "$scratch/disassembly"; then
      found=1
    fi
  done
  return $((found == 0 ? 0 : 1))
}

# One assembler line to an object for the given architecture.
assemble() {
  local arch=$1 line=$2 object=$3
  printf '\t.arm\n\t.syntax unified\n\t%s\n' "$line" >"$scratch/selftest.s"
  "${cross}as" -march="$arch" "$scratch/selftest.s" -o "$object"
}

selftest() {
  local line object failed=0
  local -a bad=(
    'blx r3' 'clz r0, r1' 'clzne r0, r1' 'bkpt 0' 'pld [r0]' 'ldrd r2, [r0]' 'strd r2, [r0]'
    'ldrdeq r2, [r0]' 'smulbb r0, r1, r2' 'qadd r0, r1, r2' 'ldrex r0, [r1]' 'strex r2, r0, [r1]'
    'rev r0, r1' 'uxtb r0, r1' 'sxth r0, r1' 'movw r0, #1' 'movt r0, #1' 'ubfx r0, r1, #1, #2'
    'sdiv r0, r1, r2' 'dmb ish')
  local -a good=(
    'bx lr' 'bxne lr' 'mov pc, lr' 'ldr r0, [r1]' 'ldrh r0, [r1]' 'ldrsb r0, [r1]' 'strb r0, [r1]'
    'ldm r0, {r1, r2}' 'push {r4, lr}' 'umull r0, r1, r2, r3' 'swp r0, r1, [r2]' 'mul r0, r1, r2')
  for line in "${bad[@]}"; do
    object="$scratch/selftest.o"
    assemble armv7-a+idiv "$line" "$object"
    if scan "$object" >/dev/null; then
      echo "the scan misses '$line'" >&2
      failed=1
    fi
  done
  for line in "${good[@]}"; do
    object="$scratch/selftest.o"
    assemble armv4t "$line" "$object"
    if ! scan "$object" >/dev/null; then
      echo "the scan takes the ARMv4T instruction '$line' for a later one" >&2
      failed=1
    fi
  done
  # What a compiler makes of a count of leading zeros for an ARMv5TE: a clz.
  printf 'int leadingzeros(unsigned x) { return __builtin_clz(x); }\n' >"$scratch/selftest.cpp"
  "${cross}g++" -march=armv5te -marm -O2 -c "$scratch/selftest.cpp" -o "$scratch/selftest-v5.o"
  if scan "$scratch/selftest-v5.o" >/dev/null; then
    echo "the scan misses the clz of a compiled ARMv5TE object" >&2
    failed=1
  fi
  return $failed
}

mkdir -p "$build"
scratch=$(mktemp -d "$build/scan.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if ! selftest; then
  echo "armv4t-check: the instruction scan failed its own test; fix tools/armv4t-check.sh" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  if scan "$@"; then
    echo "armv4t-check: no ARMv5 or later instructions in $# object(s)"
    exit 0
  fi
  echo "armv4t-check: the objects above hold instructions an ARM920T cannot run" >&2
  exit 1
fi

# The host's SDL headers serve: they are the same on every architecture.
mapfile -t sources < <(find src -name '*.cpp' ! -path 'src/skintool/*' | sort)
read -r -a sdlflags <<<"$(pkg-config --cflags sdl SDL_image SDL_ttf)"
objects=()
for source in "${sources[@]}"; do
  object="$build/$(echo "${source%.cpp}" | tr / _).o"
  "${cross}g++" "${cpuflags[@]}" -O2 -std=c++98 -pedantic-errors -Wall -Wextra -Werror \
    -Isrc "${sdlflags[@]}" \
    -c "$source" -o "$object"
  objects+=("$object")
done
if scan "${objects[@]}"; then
  echo "armv4t-check: ${#objects[@]} objects built for ARMv4T as C++98, no ARMv5 or later instructions"
  exit 0
fi
echo "armv4t-check: the objects above hold instructions an ARM920T cannot run" >&2
exit 1
