#!/usr/bin/env bash
# A legal skin that does not fit the memory left to the game must fall back
# to the default skin, never abort: under an address-space limit that the
# default skin runs within, a skin of about the largest background the game
# takes fails its image line and the game starts with default.  The limit is
# the default skin's own peak plus less than the large image needs, measured
# in the same run.  Not under a sanitizer (it reserves terabytes of address
# space) nor an emulator (the limit would be the emulator's).
source "$(dirname "$0")/lib.sh"

if [ -n "${NOUGHTS_SANITIZED:-}" ] || [ -n "${NOUGHTS_EMULATED:-}" ]; then
    echo "SKIP: an address-space limit means nothing under a sanitizer or an emulator"
    exit 77
fi

export SDL_VIDEODRIVER=dummy
export NOUGHTS_FAKEMENU_LOG="$WORK/menu.log"

dir=$(gamedir memory)
cp -r "$dir/skins/default" "$dir/skins/big"
# A 24-bit BMP of 2048x900 pixels: within the budget with the default skin's
# other images, and about 9 MB decoded and converted.
python3 - "$dir/skins/big/big.bmp" <<'EOF'
import os, struct, sys
w, h = 2048, 900
pixels = os.urandom(w * h * 3)
head = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
head += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(head + pixels)
EOF
sed -i 's/^a\([^=]*\)=.*/a\1=big.bmp/' "$dir/skins/big/config.txt"

# run OUT LIMIT-KB [ARG...]: runs the game until its opening screen is up
# (no limit when LIMIT-KB is 0); sets PEAK to its peak address space in kB,
# then asks it to quit and sets STATUS.
run() {
    local out=$1 limit=$2 pid
    shift 2
    (
        cd "$dir" || exit 2
        [ "$limit" -eq 0 ] || ulimit -v "$limit"
        exec timeout -k 5 "$RUN_TIMEOUT" "$NOUGHTS_BIN" "$@" >"$out" 2>"$out.err"
    ) &
    GAME=$!
    PIDS+=("$GAME")
    if ! waitline "$out" "Well I tried loadskin"; then
        fail "$(basename "$out"): the game never got past loading a skin"
        show "$out"
        show "$out.err"
    fi
    pid=$(gamepid)
    PEAK=$(sed -n 's/^VmPeak:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null)
    signalgame TERM
    finished "$GAME"
}

# The large skin is legal: with no limit it loads.
run "$WORK/big-free.out" 0 big
what="the large skin with no limit"
expect_status "$what" 0 "$STATUS" "$WORK/big-free.out"
expect_no_line "$what" "$WORK/big-free.out" "Failed to Load skin"
big=$PEAK

run "$WORK/default.out" 0
expect_status "the default skin" 0 "$STATUS" "$WORK/default.out"
default=$PEAK
[ -n "$default" ] && [ -n "$big" ] && [ "$big" -gt $((default + 8192)) ] ||
    fail "the large skin should take at least 8 MB more than default: ${big:-?} kB against ${default:-?} kB"

limit=$((default + 4096))
run "$WORK/big-limited.out" "$limit" big
what="the large skin within ${limit} kB of address space"
expect_status "$what" 0 "$STATUS" "$WORK/big-limited.out"
expect_order "$what" "$WORK/big-limited.out" "Skin name:big" "Couldn't load the main image" \
    "Failed to Load skin" "Skin name:default" "Counts matched" "Well I tried loadskin"
expect_goodbye_last "$what" "$WORK/big-limited.out"

finish
