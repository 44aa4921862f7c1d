#!/usr/bin/env bash
# A legal skin that does not fit the memory left to the game must fall back
# to the default skin with a line that says why, never crash or abort: for
# each format the game reads, a skin whose background is the largest the
# budget allows runs under two address-space limits, both measured in the
# same run: just above what the default skin needs, where a decoder's first
# large allocation would fail (SDL_image's GIF and XPM readers crashed
# there with SIGSEGV), and just below what the large skin needs.  Not
# under a sanitizer (it reserves terabytes of address space) nor an emulator
# (the limit would be the emulator's).
source "$(dirname "$0")/lib.sh"

if [ -n "${NOUGHTS_SANITIZED:-}" ] || [ -n "${NOUGHTS_EMULATED:-}" ]; then
    echo "SKIP: an address-space limit means nothing under a sanitizer or an emulator"
    exit 77
fi

export SDL_VIDEODRIVER=dummy
export NOUGHTS_FAKEMENU_LOG="$WORK/menu.log"

dir=$(gamedir memory)

# run OUT LIMIT-KB [ARG...]: runs the game until its opening screen is up
# (no limit when LIMIT-KB is 0); sets PEAK to its peak address space in kB,
# then asks it to quit and sets STATUS.
run() {
    local out=$1 limit=$2 pid
    shift 2
    # Emptied before the game starts in the background (see start).
    : >"$out" && : >"$out.err"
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

# The background that takes the skin's images to the whole budget beside
# the default skin's other images: 2048 pixels wide, as tall as they leave.
others=0
for image in pieces.png players.png horzline.png vertline.png; do
    others=$((others + $(identify -format '%w*%h' "$dir/skins/default/$image")))
done
height=$(((2048 * 1024 - others) / 2048))
# 216 colours, so that the palette formats take it as it is.
convert -seed 1 -size "2048x$height" plasma:fractal -posterize 6 -depth 8 "$WORK/big.ppm"

run "$WORK/default.out" 0
expect_status "the default skin" 0 "$STATUS" "$WORK/default.out"
default=$PEAK

# format  file      convert's options
formats="
png       big.png   -
jpeg      big.jpg   -
jpeg-prog big.jpg   -interlace JPEG
bmp       big.bmp   -type TrueColor
gif       big.gif   -
pcx       big.pcx   -type Palette
pnm       big.ppm   -
tga       big.tga   -compress None
xpm       big.xpm   -
"
# The skins, written side by side.
converts=()
while read -r format file options; do
    [ -n "$format" ] || continue
    skin=big-$format
    cp -r "$dir/skins/default" "$dir/skins/$skin"
    [ "$options" = - ] && options=
    # shellcheck disable=SC2086  # the options are words
    convert "$WORK/big.ppm" $options "$dir/skins/$skin/$file" &
    converts+=($!)
    sed -i "s/^a\([^=]*\)=.*/a\1=$file/" "$dir/skins/$skin/config.txt"
done <<<"$formats"
for pid in "${converts[@]}"; do
    wait "$pid" || fail "convert could not write a skin's background"
done

while read -r format file options; do
    [ -n "$format" ] || continue
    skin=big-$format

    # With no limit it loads: it is legal.
    run "$WORK/$skin-free.out" 0 "$skin"
    what="the largest $format skin with no limit"
    expect_status "$what" 0 "$STATUS" "$WORK/$skin-free.out"
    expect_no_line "$what" "$WORK/$skin-free.out" "Failed to Load skin"
    big=$PEAK
    [ -n "$default" ] && [ -n "$big" ] && [ "$big" -gt $((default + 2048)) ] || {
        fail "the largest $format skin should take at least 2 MB more than default: ${big:-?} kB against ${default:-?} kB"
        continue
    }

    for limit in $((default + 1024)) $((big - 512)); do
        out=$WORK/$skin-$limit.out
        run "$out" "$limit" "$skin"
        what="the largest $format skin within $limit kB of address space"
        expect_status "$what" 0 "$STATUS" "$out"
        grep -q -x -E "skins/$skin/$file cannot be decoded: it needs [0-9]+ kB of memory, more than the game has left" \
            "$out" || { fail "$what: no line saying the memory is short"; show "$out"; }
        expect_order "$what" "$out" "Skin name:$skin" "Couldn't load the main image" \
            "Failed to Load skin" "Skin name:default" "Counts matched" "Well I tried loadskin"
        expect_goodbye_last "$what" "$out"
    done
done <<<"$formats"

finish
